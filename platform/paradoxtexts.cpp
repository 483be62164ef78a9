// SPDX-License-Identifier: LicenseRef-Proprietary
#include "paradoxtexts.h"

#include <QHash>

namespace QlPxTexts {

// Looks up a built-in message of the table check by its number. Callers such as
// setPrivateDirectory() pass the number and get the text with its placeholders still in it, so
// filling in "%s" or "%d" is left to them. A number that is not in the table answers an empty
// string instead of raising an error, so a mistyped number shows up only as a blank message.
QString text(int id)
{
    // Built on the first call and kept for the rest of the run. C++ makes this initialization safe
    // against concurrent first calls, and later calls only read the hash.
    static const QHash<int, QString> texts = {
        {2001, QStringLiteral("Unable to set private directory")},
        {2002, QStringLiteral("There are no Paradox tables in the selected database")},
        {2003, QStringLiteral("VAL file out of date")},
        {2004, QStringLiteral("VAL file fixed")},
        {2005, QStringLiteral("Table cannot be verified: ")},
        {2006, QStringLiteral("Unreparable errors encountered. Restore from backup")},
        {2007, QStringLiteral("Errors fixed")},
        {2008, QStringLiteral("Table cannot be repaired: ")},
        {2010, QStringLiteral("Corrupted autoincrement generator")},
        {2011, QStringLiteral("Autoincrement generator fixed")},
        {2012, QStringLiteral("Unable to pack table: ")},
        {2013, QStringLiteral("Database in use")},
        {2015, QStringLiteral("Table header successfuly replaced")},
        {2017, QStringLiteral("Cannot detect orphans :")},
        {2018, QStringLiteral("Table contains orphaned records (total %d)")},
        {2019, QStringLiteral("Orphaned records successfuly removed")},
        {2020, QStringLiteral("%d orphaned records deleted. Some orphans were not removed.")},
        {2021, QStringLiteral("Cannot remove orphaned records")},
        {2022, QStringLiteral("Orphaned records found in table %s. Delete all orphaned records?")},
        {2023, QStringLiteral("Cannot rebuild formatted memo")},
        {2024, QStringLiteral("Rebuild would damage %s file - please remove %0:s and run the program again.")},
        {2100, QStringLiteral("Table \"%s\" is password protected")},
        {2101, QStringLiteral("Wrong password")},
        {2110, QStringLiteral("Enter master password")},
        {2111, QStringLiteral("OK")},
        {2112, QStringLiteral("&Skip")},
        {2113, QStringLiteral("A&bort")},
        {2217, QStringLiteral("You must enter a valid database")},
        {2221, QStringLiteral("File %s is not a Paradox DB table")},
        {2222, QStringLiteral("Unsupported Paradox version (%s)")},
        {2223, QStringLiteral("Invalid header size (%s)")},
        {2300, QStringLiteral("Error in Px3PProtect (%d)")},
        {2301, QStringLiteral("Cannot load Px3P.DLL")},
    };
    // The numbers have gaps: text(2009) finds no key and gets the default value, an empty QString,
    // while text(2013) gives "Database in use".
    return texts.value(id);
}

}
