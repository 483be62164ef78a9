// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_HOSTTEXTFIXTURE_H
#define QL_HOSTTEXTFIXTURE_H

#include "qldatabase.h"
#include "qltestsupport.h"

#include <QString>
#include <QTemporaryDir>

// Host texts of the tests, numbered far from the shipped ones.
constexpr int Umlauts = 90001;
constexpr int Trailing = 90002;
constexpr int Title = 90003;
constexpr int Caption = 90004;
constexpr int Menu = 90005;
constexpr int Item = 90006;
constexpr int SubItem = 90007;
constexpr int Column = 90008;
constexpr int Page = 90009;
constexpr int Negative = -90010;

// The texts above in the host's table (module 0), German and one English;
// one text of module 3 with a number the host must not reach.
inline void AddHostTestTexts()
{
    QlAddLangText(0, 1, Umlauts, QStringLiteral("Gr\\FC\\DFe"));
    QlAddLangText(0, 1, Trailing, QStringLiteral("Ende\\"));
    QlAddLangText(0, 1, Title, QStringLiteral("Titel"));
    QlAddLangText(0, 1, Caption, QStringLiteral("Beschriftung"));
    QlAddLangText(0, 1, Menu, QStringLiteral("&Menü"));
    QlAddLangText(0, 1, Item, QStringLiteral("Eintrag"));
    QlAddLangText(0, 1, SubItem, QStringLiteral("Untereintrag"));
    QlAddLangText(0, 1, Column, QStringLiteral("Spalte"));
    QlAddLangText(0, 1, Page, QStringLiteral("Seite"));
    QlAddLangText(0, 1, Negative, QStringLiteral("Negativ"));
    QlAddLangText(0, 2, Title, QStringLiteral("Title"));
    // The same number of another module must not reach the host.
    QlAddLangText(3, 1, Caption + 100, QStringLiteral("Modultext"));
}

// A temporary home whose database holds the texts above, for a test class
// to derive from.
class THostTextFixture
{
protected:
    // Answers false when the home cannot be made.
    bool StartFixture()
    {
        if (!QlUseTemporaryHome(m_dir))
            return false;
        AddHostTestTexts();
        return true;
    }

    void StopFixture() { QlDatabase::setDatabaseFile(QString()); }

    QTemporaryDir m_dir;
};

#endif
