// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include <deque>

#include "mdformat.h"
#include "qlexception.h"

// The argument list of a case, written as QVariants: int -> integer,
// qint64 -> 64-bit integer, double -> floating point, QByteArray -> UTF-8
// text, QChar -> character, bool -> boolean, void* -> address.
class TArgs
{
public:
    // Small values (integers, characters, booleans, raw addresses) go straight into the record's
    // address-sized field. 64-bit integers, doubles and texts are stored in a deque first, and the
    // record gets their address, so the records are usable only while this object lives.
    explicit TArgs(const QVariantList &values)
    {
        for (const QVariant &v : values) {
            TVarRec rec{};
            switch (v.typeId()) {
            case QMetaType::Int:
                rec = {intptr_t(v.toInt()), TVarRec::vtInteger};
                break;
            case QMetaType::LongLong:
                // Store first, then take the address of back(). Appending to a deque leaves
                // references to its existing elements valid, so earlier records keep pointing at
                // their values when a case has several 64-bit arguments.
                m_int64.push_back(v.toLongLong());
                rec = {reinterpret_cast<intptr_t>(&m_int64.back()), TVarRec::vtInt64};
                break;
            case QMetaType::Double:
                m_doubles.push_back(v.toDouble());
                rec = {reinterpret_cast<intptr_t>(&m_doubles.back()), TVarRec::vtExtended};
                break;
            case QMetaType::QByteArray:
                m_texts.push_back(v.toByteArray());
                // The pointer leads into the buffer of the QByteArray held in m_texts, not of the
                // caller's value, so that element must not be changed or removed while records
                // refer to it.
                rec = {reinterpret_cast<intptr_t>(m_texts.back().constData()), TVarRec::vtPChar};
                break;
            case QMetaType::QChar:
                rec = {intptr_t(v.toChar().unicode()), TVarRec::vtChar};
                break;
            case QMetaType::Bool:
                rec = {intptr_t(v.toBool()), TVarRec::vtBoolean};
                break;
            case QMetaType::VoidStar:
                rec = {reinterpret_cast<intptr_t>(v.value<void *>()), TVarRec::vtPointer};
                break;
            default:
                // qFatal ends the whole run. A plain "x" in an argument list becomes a QString
                // variant and lands here, which is why the rows wrap their texts in QByteArray.
                qFatal("unsupported argument type in a test case");
            }
            m_recs.push_back(rec);
        }
    }
    // A view of m_recs, not a copy. The tests keep the TArgs in a named local so that both the
    // records and the values behind them outlive the call to FormatVarRec.
    std::span<const TVarRec> span() const { return m_recs; }

private:
    // deques: the records point into them, so nothing may move.
    std::deque<qint64> m_int64;
    std::deque<double> m_doubles;
    std::deque<QByteArray> m_texts;
    // A vector suits the records themselves: nothing points at them while the list grows, and
    // std::span needs them contiguous.
    std::vector<TVarRec> m_recs;
};

// Two table-driven tests cover accepted formats and rejected ones; the last two build their
// arguments directly for null addresses and for NaN and the infinities.
class TestMdFormat : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row as well as after each plain test function, so a row
    // run under de_DE can't change the separators expected by the next one.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void formats_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected");

        const QString c = QStringLiteral("C");
        auto row = [&](const char *name, const QString &locale, const char *format,
                       const QVariantList &args, const QString &expected) {
            QTest::newRow(name) << locale << QString::fromUtf8(format) << args << expected;
        };
        row("text without specifiers", c, "Keine Daten", {}, "Keine Daten");
        row("percent sign", c, "100%%", {}, "100%");
        row("integer", c, "Wert %d!", {42}, "Wert 42!");
        row("negative integer", c, "%d", {-7}, "-7");
        row("integer, width", c, "[%5d]", {42}, "[   42]");
        row("integer, left aligned", c, "[%-5d]", {42}, "[42   ]");
        // Precision counts digits only: 12 is padded to 0012 and the sign is put in front, giving
        // five characters.
        row("integer, precision pads with zeros", c, "%.4d", {-12}, "-0012");
        row("integer, width below length", c, "%2d", {12345}, "12345");
        // The value doesn't fit in 32 bits, so this row goes through the vtInt64 record and its
        // address.
        row("64-bit integer", c, "%d", {qint64(1234567890123)}, "1234567890123");
        // A vtInteger argument counts as 32 bits wide even though the record's field is wider: -1
        // becomes 4294967295, and FFFFFFFF in the hex row below.
        row("unsigned of -1", c, "%u", {-1}, "4294967295");
        row("hex", c, "%x", {255}, "FF");
        row("hex, precision", c, "%.4x", {255}, "00FF");
        row("hex of -1", c, "%x", {-1}, "FFFFFFFF");
        row("text", c, "Film %s", {QByteArray("Agfa")}, "Film Agfa");
        row("text, UTF-8", c, "%s", {QByteArray("Größe")}, QStringLiteral("Größe"));
        row("text, precision cuts", c, "%.2s", {QByteArray("Agfa")}, "Ag");
        row("text, width", c, "[%6s]", {QByteArray("Agfa")}, "[  Agfa]");
        row("text, left aligned", c, "[%-6s]", {QByteArray("Agfa")}, "[Agfa  ]");
        row("character", c, "%s", {QChar(0xDC)}, QStringLiteral("Ü"));
        row("fixed, default two decimals", c, "%f", {1234.5}, "1234.50");
        // 0.125 is exact in binary, so this is a true tie; rounding half to even would give 0.12.
        // The same holds for 2.5 in the next row, which would give 2.
        row("fixed, tie rounds away from zero", c, "%.2f", {0.125}, "0.13");
        row("fixed, no decimals", c, "%.0f", {2.5}, "3");
        row("fixed, negative", c, "%.1f", {-3.14159}, "-3.1");
        // The sign is dropped once all shown digits are zero: 0.00, not -0.00.
        row("fixed, small negative rounds to zero", c, "%f", {-0.001}, "0.00");
        row("fixed, carry into new digit", c, "%.1f", {9.96}, "10.0");
        row("fixed, width", c, "[%8.3f]", {3.14159}, "[   3.142]");
        row("fixed, German decimal comma", "de_DE", "%.2f", {1.5}, "1,50");
        row("number groups thousands", c, "%n", {1234567.891}, "1,234,567.89");
        row("number, German separators", "de_DE", "%n", {1234567.891}, "1.234.567,89");
        // 999.5 has no thousands group until it is rounded to 1000, so the separators have to be
        // placed after rounding.
        row("number, rounding carries a group", c, "%.0n", {999.5}, "1,000");
        row("number, negative", c, "%n", {-1234.5}, "-1,234.50");
        // Without a precision, 15 significant digits are shown, one before the point and 14 after.
        // A given precision counts the same way, so %.3e below yields 1.23.
        row("exponent", c, "%e", {1234.5}, "1.23450000000000E+003");
        row("exponent, precision", c, "%.3e", {0.000123456}, "1.23E-004");
        row("exponent of zero", c, "%.4e", {0.0}, "0.000E+000");
        row("general", c, "%g", {1234.5}, "1234.5");
        row("general, integral value", c, "%g", {100.0}, "100");
        row("general, small fixed", c, "%g", {0.00001}, "0.00001");
        row("general, below 0.00001 is scientific", c, "%g", {0.000001}, "1E-006");
        row("general, large is scientific", c, "%g", {1e20}, "1E+020");
        // 1234.5 has four digits before the point but only three are allowed, so the scientific
        // form is used.
        row("general, more digits than precision", c, "%.3g", {1234.5}, "1.23E+003");
        row("general, precision rounds", c, "%.3g", {2.71828}, "2.72");
        row("general, zero", c, "%g", {0.0}, "0");
        row("general, negative", c, "%g", {-2.5}, "-2.5");
        row("address", c, "%p", {QVariant::fromValue(reinterpret_cast<void *>(0x1234))},
            "0000000000001234");
        row("index", c, "%1:s %0:s", {QByteArray("a"), QByteArray("b")}, "b a");
        // An index also moves the position for what follows: %1:s takes b, the plain %s goes on
        // with c, and %0:s returns to a.
        row("index, then the next argument", c, "%1:s %s %0:s",
            {QByteArray("a"), QByteArray("b"), QByteArray("c")}, "b c a");
        // The star uses up an argument of its own ahead of the value: 5 becomes the width, then 42
        // is printed.
        row("width from argument", c, "[%*d]", {5, 42}, "[   42]");
        row("precision from argument", c, "%.*f", {1, 3.14159}, "3.1");
        row("upper-case type", c, "%D %S", {7, QByteArray("x")}, "7 x");
        row("several kinds", c, "%s: %d Stufen, %.2f%%", {QByteArray("Film"), 21, 0.5},
            "Film: 21 Stufen, 0.50%");
    }

    void formats()
    {
        QFETCH(QString, locale);
        QFETCH(QString, format);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        // FormatVarRec is given no locale here, so the default locale is what selects the
        // separators; it has to be set before the call.
        QLocale::setDefault(QLocale(locale));
        const TArgs list(args);
        QCOMPARE(FormatVarRec(format, list.span()), expected);
    }

    void mismatches_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("reason");

        // Only fragments of the messages, matched with contains(), so the rest of the wording is
        // free to change.
        const QString invalid = QStringLiteral("invalid or incompatible with argument");
        const QString missing = QStringLiteral("No argument for format");
        QTest::newRow("integer given text") << "%d" << QVariantList{QByteArray("x")} << invalid;
        QTest::newRow("float given integer") << "%f" << QVariantList{3} << invalid;
        QTest::newRow("text given float") << "%s" << QVariantList{1.5} << invalid;
        QTest::newRow("text given boolean") << "%s" << QVariantList{true} << invalid;
        QTest::newRow("address given integer") << "%p" << QVariantList{5} << invalid;
        QTest::newRow("no arguments") << "Wert %d" << QVariantList{} << missing;
        QTest::newRow("too few arguments") << "%d %d" << QVariantList{1} << missing;
        // Indexes start at 0, so %3:d would need four arguments.
        QTest::newRow("index beyond the list") << "%3:d" << QVariantList{1} << missing;
        // The star takes 1.5 as the width, which is not an integer, so the call fails although a
        // fitting 2 follows.
        QTest::newRow("star without integer") << "%*d" << QVariantList{1.5, 2} << invalid;
        QTest::newRow("percent at the end") << "100%" << QVariantList{} << invalid;
        QTest::newRow("unknown type") << "%y" << QVariantList{1} << invalid;
        QTest::newRow("specifier cut off") << "%5" << QVariantList{1} << invalid;
        // The width must be refused rather than obeyed, which would mean padding to nearly a
        // hundred million characters.
        QTest::newRow("absurd width") << "%99999999d" << QVariantList{1} << invalid;
    }

    void mismatches()
    {
        QFETCH(QString, format);
        QFETCH(QVariantList, args);
        QFETCH(QString, reason);
        const TArgs list(args);
        try {
            FormatVarRec(format, list.span());
            // Reached only when FormatVarRec returns normally; QFAIL then records the failure and
            // leaves the function.
            QFAIL("no exception");
        } catch (const QlException &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            // The message must also quote the complete format string unchanged, so the failing
            // call can be recognised from the message alone.
            QVERIFY2(e.message().contains(format), qPrintable(e.message()));
        }
    }

    // Addresses in the argument records may be null; they must give a clear
    // failure or an empty text, never a crash.
    void nullAddresses()
    {
        // Built by hand because TArgs can't produce a null text: constData() gives a valid pointer
        // even for an empty QByteArray.
        const TVarRec nullText{0, TVarRec::vtPChar};
        QCOMPARE(FormatVarRec(QStringLiteral("[%s]"), std::span(&nullText, 1)), QStringLiteral("[]"));
        // Unlike a null text, a null address of a number has no empty form to fall back on, so an
        // exception is expected here and for the 64-bit integer.
        const TVarRec nullDouble{0, TVarRec::vtExtended};
        QVERIFY_THROWS_EXCEPTION(QlException, FormatVarRec(QStringLiteral("%f"), std::span(&nullDouble, 1)));
        const TVarRec nullInt64{0, TVarRec::vtInt64};
        QVERIFY_THROWS_EXCEPTION(QlException, FormatVarRec(QStringLiteral("%d"), std::span(&nullInt64, 1)));
    }

    void specialValues()
    {
        TArgs list({std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()});
        // One call checks that fixed, general and exponent formats all spell these values as
        // words, with a sign only for negative infinity.
        QCOMPARE(FormatVarRec(QStringLiteral("%f %g %e"), list.span()), QStringLiteral("NAN INF -INF"));
    }
};

// The guiless main creates a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(TestMdFormat)
#include "tst_mdformat.moc"
