// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammolevels.h"

namespace {

using C = TQlRecordCommand;

struct LevelTexts
{
    const char *prefix;
    const char *list;
    const char *caption;
    int newText;
    const char *newDe;
    int deleteText;
    const char *deleteDe;
    int editText;
    const char *editDe;
    int noteText;
    int deleteTitle;
    int noteTitle;
    const char *noteDe;
};

const LevelTexts Levels[6] = {
    {"Grp", "GroupList", "Gruppe", 299, "Neue Gruppe", 300, "Gruppen löschen", 301, "Gruppe umbenennen", 302, 324,
     319, "Notiz zur Gruppe {1}"},
    {"Mammo", "MammoList", "Mammoanlage", 303, "Neue Mammoanlage", 304, "Mammoanlagen löschen", 305,
     "Mammoanlage umbenennen", 306, 325, 320, "Notiz zur Mammoanlage {1}"},
    {"Nom", "NomList", "Bezugswerte", 307, "Neue Bezugswerte", 308, "Bezugswerte löschen", 309, "Datum ändern", 310,
     326, 321, "Notiz zu den Bezugswerten vom {1}"},
    {"Daily", "DailyList", "Tägliche Prüfungen", 311, "Neue tägliche Prüfung", 312, "Tägliche Prüfungen löschen", 313,
     "Datum ändern", 314, 327, 322, "Notiz zur täglichen Prüfung vom {1}"},
    {"Weekly", "WeeklyList", "Wöchentliche Prüfungen", 315, "Neue wöchentliche Prüfung", 316,
     "Wöchentliche Prüfungen löschen", 317, "Datum ändern", 318, 328, 323, "Notiz zur wöchentlichen Prüfung vom {1}"},
    // The monthly tests' own words: the weekly ones would offer "New weekly
    // test" on the monthly strip.
    {"Monthly", "MonthlyList", "Monatliche Prüfungen", 12472, "Neue monatliche Prüfung", 12473,
     "Monatliche Prüfungen löschen", 317, "Datum ändern", 318, 12474, 12475, "Notiz zur monatlichen Prüfung vom {1}"},
};

} // namespace

TQlWindowLevel QlMammoWindowLevel(int level)
{
    TQlWindowLevel row;
    if (level < mlGroup || level > mlMonthly)
        return row;
    const LevelTexts &t = Levels[level];
    row.level = level;
    row.prefix = t.prefix;
    row.listName = t.list;
    row.labelDe = t.caption;
    // The group strip moves between the groups (an import may add one) but
    // offers no commands: groups are made by imports only.
    row.noMenu = level == mlGroup;
    const TQlMenuEntry separator;
    row.menu.push_back({C::New, t.newText, t.newDe, level - 1 < mlNom ? level - 1 : mlNom});
    row.menu.push_back({C::Delete, t.deleteText, t.deleteDe, level});
    row.menu.push_back(separator);
    // The unit's menu has one separator more, as its form has.
    if (level == mlMammo)
        row.menu.push_back(separator);
    row.menu.push_back({C::Edit, t.editText, t.editDe, level});
    row.menu.push_back(separator);
    if (level == mlDaily)
        row.menu.push_back({C::Artefakt, 429, "Artefakte beschreiben", level});
    row.menu.push_back({C::Note, t.noteText, "Notiz bearbeiten", level});
    row.deleteTitle = t.deleteTitle;
    row.deleteDe = t.deleteDe;
    row.noteTitle = t.noteTitle;
    row.noteDe = t.noteDe;
    return row;
}
