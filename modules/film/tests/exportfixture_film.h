// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_EXPORTFIXTURE_FILM_H
#define QL_EXPORTFIXTURE_FILM_H

// The rows the export tests write out and the wizard exports:
//   group "Labor" with configurations "A Mammo", "B Thorax Ü" (with a note),
//   "C Hand", "D Knie";
//   B: a reference value on 1 Mar 2024 (its measurement on 10 Mar inside
//   the range), one on 10 Mar with measurements on 12 Mar (two), 13 Mar
//   (deleted) and 25 Mar, a deleted one on 11 Mar with a measurement, and
//   documentation rows for two measurements; C: a reference value on 20 Mar
//   with one measurement.
// English locale, language 1; the module's message boxes and host messages
// are captured.

#include "filmfixture_film.h"
#include "korveltglobals.h"
#include "paradoxtable.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace exportfixture {

using namespace Korv;
using namespace filmfixture;

// ---- What the module asks of the host (its message boxes: filmfixture).

inline QStringList g_registered;

inline int32_t CaptureSendMessage(int32_t, int32_t target, intptr_t code, intptr_t param, intptr_t *result)
{
    if (target == 0 && code == HM_REGISTER_TEMP_DIR)
        g_registered.append(QString::fromUtf8(reinterpret_cast<const char *>(param)));
    if (result)
        *result = 0;
    return MOD_SEND_DELIVERED;
}

inline QVector<QlPxRecord> readTable(const QString &file, QlPxTable **keep = nullptr)
{
    auto *table = new QlPxTable(file);
    const QVector<QlPxRecord> rows = table->readAll();
    if (keep)
        *keep = table;
    else
        delete table;
    return rows;
}

inline int fieldIndex(const QString &file, const QString &name)
{
    return QlPxTable(file).fieldIndex(name);
}

// The fixture's home, language and rows, for a test class to derive from.
class TExportFixture
{
protected:
    // Answers false when the temporary home cannot be made.
    bool StartFixture()
    {
        if (!UseTemporaryHome(m_home))
            return false;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_lang = std::make_unique<TLangCache>(1, QlDatabase::AliasName);
        m_lang->SetLanguage(1);
        LC = m_lang.get();
        QlHostApp::MdMessageDlgEx = &CaptureMessageDlg;
        QlHostApp::ModManSendMessage = &CaptureSendMessage;

        // Group "Labor" with four configurations; B and C get data.
        m_group = addGroup(QStringLiteral("Labor"));
        m_combA = addComb(m_group, QStringLiteral("A Mammo"));
        m_combB = addComb(m_group, QStringLiteral("B Thorax Ü"), QStringLiteral("Erste Zeile\nZweite Zeile mit ß"));
        m_combC = addComb(m_group, QStringLiteral("C Hand"));
        m_combD = addComb(m_group, QStringLiteral("D Knie"));
        // B: a reference value before the range with a measurement inside it,
        // one inside with two measurements, a deleted one with its measurement.
        m_oldNom = addNom(m_combB, at(1), QStringLiteral("Packung alt"));
        m_nomB = addNom(m_combB, at(10), QStringLiteral("Packung neu, Emulsion geprüft"));
        const int32_t deletedNom = addNom(m_combB, at(11), {}, true);
        const int32_t a1 = addAct(m_oldNom, m_combB, at(10, 8), 1);
        const int32_t a2 = addAct(m_nomB, m_combB, at(12, 8), 1);
        addAct(m_nomB, m_combB, at(12, 8), 2);
        addAct(m_nomB, m_combB, at(13), 1, true);   // deleted
        addAct(deletedNom, m_combB, at(11), 1);     // of a deleted reference value
        addAct(m_nomB, m_combB, at(25), 1);         // after the range
        addDoc(m_nomB, a1, m_oldNom, QlTDateTime::fromDateTime(at(1)), QlTDateTime::fromDateTime(at(10, 8)), 0);
        addDoc(m_nomB, a2, m_nomB, QlTDateTime::fromDateTime(at(10)), QlTDateTime::fromDateTime(at(12, 8)), 0);
        m_nomC = addNom(m_combC, at(20));
        addAct(m_nomC, m_combC, at(20, 10), 1);
        return true;
    }

    void StopFixture()
    {
        LC = nullptr;
        QlHostApp::MdMessageDlgEx = nullptr;
        QlHostApp::ModManSendMessage = nullptr;
    }

    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lang;
    int32_t m_group = -1;
    int32_t m_combA = -1, m_combB = -1, m_combC = -1, m_combD = -1;
    int32_t m_oldNom = -1, m_nomB = -1, m_nomC = -1;
};

} // namespace exportfixture

#endif
