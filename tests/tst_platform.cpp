#include "core/system/AppError.h"
#include "core/system/CheckedArray.h"
#include "core/text/Conversions.h"
#include "core/text/NumberFormat.h"
#include "core/text/ShiftJis.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <locale.h>

#include <cmath>
#include <cstring>
#include <limits>

// Number conversions and formats, Shift-JIS and the error texts: the ground every Part stands on.
class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void generalFormat_data();
    void generalFormat();
    void generalFormatShortcutsMatchTheExactRoutine_data();
    void generalFormatShortcutsMatchTheExactRoutine();
    void conversionShortcutsMatchTheFullRule_data();
    void conversionShortcutsMatchTheFullRule();
    void fileFormatOfSingles_data();
    void fileFormatOfSingles();
    void integerConversion_data();
    void integerConversion();
    void decimalConversion_data();
    void decimalConversion();
    void decimalConversionRoundsLikeTheLibrary();
    void conversionErrorsNameTheText();
    void singleConversionRejectsOverflow();
    void standardErrorText_data();
    void standardErrorText();
    void checkedArraysRejectEveryIndexOutside();
    void shiftJisUsesCodePage932();
    void shiftJisReportsWhatItCannotHold();
    void undecodableBytesComeBackAsTheyWere_data();
    void undecodableBytesComeBackAsTheyWere();
    void escapedByteThatWouldPairIsRefused();
    void shiftJisCopiesAsciiAsTheConverterDoes_data();
    void shiftJisCopiesAsciiAsTheConverterDoes();
    void shiftJisAgreesWithTheConverterOnRandomTexts();
    void bytesBeyondAsciiNeverMakeOrSwallowADelimiter();
    void encodingIntoABuffer_data();
    void encodingIntoABuffer();
};

void TestPlatform::generalFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0.0 << 3 << "0";
    QTest::newRow("negative zero") << -0.0 << 3 << "0";
    QTest::newRow("smallest fixed") << 0.0001 << 3 << "0.0001";
    QTest::newRow("below fixed") << 0.00001 << 3 << "1E-5";
    QTest::newRow("rounds up into fixed") << 0.00009999 << 3 << "0.0001";
    QTest::newRow("three digits small") << 0.000123 << 3 << "0.000123";
    QTest::newRow("scientific small") << 0.000012 << 3 << "1.2E-5";
    QTest::newRow("half") << 0.5 << 3 << "0.5";
    QTest::newRow("total") << 12.5 << 3 << "12.5";
    QTest::newRow("largest fixed") << 999.0 << 3 << "999";
    QTest::newRow("rounds up out of fixed") << 999.6 << 3 << "1E3";
    QTest::newRow("thousand") << 1000.0 << 3 << "1E3";
    QTest::newRow("1230") << 1230.0 << 3 << "1.23E3";
    QTest::newRow("1234.5") << 1234.5 << 3 << "1.23E3";
    QTest::newRow("exact half goes away from zero") << 12.25 << 3 << "12.3";
    QTest::newRow("negative half goes away from zero") << -12.25 << 3 << "-12.3";
    QTest::newRow("half below one") << 0.125 << 2 << "0.13";
    QTest::newRow("not quite half") << 12.249999 << 3 << "12.2";
    QTest::newRow("carry through nines") << 9.9951 << 3 << "10";
    QTest::newRow("negative") << -3.0 << 3 << "-3";
    QTest::newRow("large scientific") << 1.5e20 << 15 << "1.5E20";
    QTest::newRow("largest fixed of 15") << 999999999999999.0 << 15 << "999999999999999";
    QTest::newRow("1E15") << 1e15 << 15 << "1E15";
    QTest::newRow("15 digits of a third") << 1.0 / 3.0 << 15 << "0.333333333333333";
    QTest::newRow("tiny") << 1.5e-300 << 15 << "1.5E-300";
    QTest::newRow("huge") << 1e300 << 3 << "1E300";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 3 << "INF";
    QTest::newRow("half at the 15th digit goes up") << 123456789012345.5 << 15 << "123456789012346";
    QTest::newRow("negative half at the 15th digit")
        << -12345678901234.25 << 15 << "-12345678901234.3";
    QTest::newRow("half at the 15th digit carries out of fixed")
        << 999999999999999.5 << 15 << "1E15";
    QTest::newRow("just below a half at the 15th digit")
        << 0.1234567890123449 << 15 << "0.123456789012345";
}

namespace {

enum class Generated { Singles, Extended, IntegerLimits, HalvesAtTheLastDigit };

// Many values of one kind, with the precisions to write them at.
QList<std::pair<long double, int>> generatedValues(Generated kind)
{
    QRandomGenerator random(4711 + int(kind));
    QList<std::pair<long double, int>> values;
    auto bothSigns = [&](long double value, int precision) {
        values.append({value, precision});
        values.append({-value, precision});
    };
    switch (kind) {
    case Generated::Singles:
        // Every bit pattern is as likely, so every exponent of the single range comes up;
        // the small weights and totals a teacher types come up besides.
        for (int i = 0; i < 100000; ++i) {
            const quint32 bits = random.generate();
            float single;
            std::memcpy(&single, &bits, sizeof single);
            if (std::isfinite(single))
                values.append({single, i % 4 == 0 ? 3 : 15});
            const float typed = float(random.bounded(100000)) / float(random.bounded(1, 1000));
            bothSigns(typed, 15);
            bothSigns(typed, 3);
        }
        break;
    case Generated::Extended:
        // Mostly where the shortcuts work and just beyond; now and then far out, where the
        // exact routine prints thousands of digits.
        for (int i = 0; i < 40000; ++i) {
            const quint64 significand = random.generate64() | (quint64(1) << 63);
            const int exponent =
                i % 200 == 0 ? random.bounded(-16000, 16000) : random.bounded(-100, 64);
            bothSigns(std::ldexp(static_cast<long double>(significand), exponent),
                      random.bounded(1, 19));
        }
        break;
    case Generated::IntegerLimits:
        for (const long double limit :
             {2147483647.0L, 2147483648.0L, 4294967295.0L, 4294967296.0L, 16777216.0L, 16777217.0L,
              9007199254740993.0L, 9223372036854775807.0L, 9223372036854775808.0L,
              18446744073709551615.0L, 18446744073709551616.0L, 999999999999999.0L,
              1000000000000000.0L, 999999999999999999.0L, 1e18L, 1e19L}) {
            for (int precision = 1; precision <= 18; ++precision) {
                for (const long double nearby : {limit - 1, limit, limit + 1})
                    bothSigns(nearby, precision);
            }
        }
        break;
    case Generated::HalvesAtTheLastDigit:
        // m / 2^j with m odd ends in the digit 5 at the j-th place after the point; with
        // precision + 1 digits in all that 5 is exactly half a unit of the last digit written.
        for (int j = 1; j <= 27; ++j) {
            for (int precision = 1; precision <= 18; ++precision) {
                const long double scale = std::ldexp(1.0L, -j);
                const long double fivePower = std::pow(5.0L, j);
                const long double low = std::pow(10.0L, precision) / fivePower;
                const long double high = std::pow(10.0L, precision + 1) / fivePower;
                if (high < 2 || high > 1.8e19L)
                    continue;
                for (int i = 0; i < 20; ++i) {
                    const long double span = std::max(high - low, 1.0L);
                    auto m = static_cast<quint64>(low + span * random.generateDouble());
                    m |= 1;
                    bothSigns(static_cast<long double>(m) * scale, precision);
                }
                // Nines that carry into one more digit.
                const auto nines = static_cast<quint64>(high) - 1;
                bothSigns(static_cast<long double>(nines | 1) * scale, precision);
            }
        }
        break;
    }
    return values;
}

// One row for each kind of generated value.
void addGeneratedKinds()
{
    QTest::addColumn<Generated>("kind");
    QTest::newRow("random singles, widened") << Generated::Singles;
    QTest::newRow("random extended values") << Generated::Extended;
    QTest::newRow("integers at the limits") << Generated::IntegerLimits;
    QTest::newRow("halves at the last digit written") << Generated::HalvesAtTheLastDigit;
}

} // namespace

void TestPlatform::generalFormatShortcutsMatchTheExactRoutine_data()
{
    addGeneratedKinds();
}

void TestPlatform::generalFormatShortcutsMatchTheExactRoutine()
{
    QFETCH(Generated, kind);
    const auto values = generatedValues(kind);
    QVERIFY(values.size() > 100);
    for (const auto& [value, precision] : values) {
        char fast[NumberFormat::generalBufferSize];
        char exact[NumberFormat::generalBufferSize];
        const QByteArrayView fastText(fast, NumberFormat::generalAscii(fast, value, precision));
        const QByteArrayView exactText(exact,
                                       NumberFormat::generalAsciiExact(exact, value, precision));
        if (fastText != exactText)
            QFAIL(qPrintable(
                QStringLiteral("%1 at %2 digits: %3, exactly %4")
                    .arg(double(value), 0, 'g', 21)
                    .arg(precision)
                    .arg(QString::fromLatin1(fastText), QString::fromLatin1(exactText))));
        // A single's file form, read from the single's own bits.
        const auto single = static_cast<float>(value);
        if (static_cast<long double>(single) != value)
            continue;
        char exactFile[NumberFormat::generalBufferSize];
        const QByteArrayView exactFileText(exactFile,
                                           NumberFormat::generalAsciiExact(exactFile, value, 15));
        const QByteArrayView fileText(fast, NumberFormat::fileAscii(fast, single));
        if (fileText != exactFileText)
            QFAIL(qPrintable(
                QStringLiteral("single %1 in the file: %2, exactly %3")
                    .arg(double(value), 0, 'g', 21)
                    .arg(QString::fromLatin1(fileText), QString::fromLatin1(exactFileText))));
    }
}

void TestPlatform::generalFormat()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(QString, expected);
    QCOMPARE(NumberFormat::general(static_cast<long double>(value), precision), expected);
}

// Texts of numbers as files and grids hold them, and their near misses: the shortcuts must read
// each exactly as the full rule reads it, or leave it to that rule.
void TestPlatform::conversionShortcutsMatchTheFullRule_data()
{
    addGeneratedKinds();
}

void TestPlatform::conversionShortcutsMatchTheFullRule()
{
    QFETCH(Generated, kind);
    QRandomGenerator random(99);
    QStringList texts{QStringLiteral("-0"),          QStringLiteral("0.0000000001"),
                      QStringLiteral("16777216"),    QStringLiteral("16777217"),
                      QStringLiteral("1.6777217"),   QStringLiteral("999999999"),
                      QStringLiteral("-2147483648"), QStringLiteral("2147483648"),
                      QStringLiteral("5."),          QStringLiteral(".5"),
                      QStringLiteral("-"),           QStringLiteral("."),
                      QStringLiteral("1.2.3"),       QStringLiteral(" 7"),
                      QStringLiteral("+7"),          QStringLiteral("0x1A"),
                      QStringLiteral("1e3")};
    for (const auto& [value, precision] : generatedValues(kind)) {
        const QString written = NumberFormat::general(value, precision);
        texts << written;
        // Short decimals of every length, and the same digits cut or with a point moved.
        const QString digits = QString::number(random.bounded(100000000));
        const qsizetype point = random.bounded(digits.size() + 1);
        texts << digits.left(point) + u'.' + digits.mid(point);
        texts << written.left(random.bounded(written.size() + 1));
        if (std::fabs(value) < 4e9L)
            texts << QString::number(qint64(value));
    }
    for (const QString& text : std::as_const(texts)) {
        const std::optional<float> single = Conversions::tryStrToSingle(text);
        const std::optional<float> exact = Conversions::tryStrToSingleExact(text);
        if (single != exact)
            QFAIL(qPrintable(QStringLiteral("decimal %1").arg(text)));
        if (single && std::signbit(*single) != std::signbit(*exact))
            QFAIL(qPrintable(QStringLiteral("sign of %1").arg(text)));
        if (Conversions::tryStrToInt(text) != Conversions::tryStrToIntExact(text))
            QFAIL(qPrintable(QStringLiteral("integer %1").arg(text)));
    }
}

void TestPlatform::fileFormatOfSingles_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one") << 1.0f << "1";
    QTest::newRow("half") << 0.5f << "0.5";
    QTest::newRow("0.3 widened exactly") << 0.3f << "0.300000011920929";
    QTest::newRow("0.1 widened exactly") << 0.1f << "0.100000001490116";
    QTest::newRow("12.5") << 12.5f << "12.5";
    QTest::newRow("minus one") << -1.0f << "-1";
    QTest::newRow("1E-5 as a single") << 1e-5f << "9.99999974737875E-6";
    QTest::newRow("large single") << 1.5e20f << "1.50000003006132E20";
    QTest::newRow("smallest single")
        << std::numeric_limits<float>::denorm_min() << "1.40129846432482E-45";
    QTest::newRow("largest single") << std::numeric_limits<float>::max() << "3.40282346638529E38";
}

void TestPlatform::fileFormatOfSingles()
{
    QFETCH(float, value);
    QFETCH(QString, expected);
    const QString written = NumberFormat::file(value);
    QCOMPARE(written, expected);
    // What is written reads back to the same single.
    QCOMPARE(Conversions::tryStrToSingle(written), std::optional<float>(value));
}

void TestPlatform::integerConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << "35" << true << 35;
    QTest::newRow("leading blanks") << "  7" << true << 7;
    QTest::newRow("plus") << "+3" << true << 3;
    QTest::newRow("minus") << "-1" << true << -1;
    QTest::newRow("dollar hex") << "$190" << true << 400;
    QTest::newRow("0x hex") << "0x190" << true << 400;
    QTest::newRow("0X hex") << "0X1f" << true << 31;
    QTest::newRow("negative hex") << "-$10" << true << -16;
    QTest::newRow("hex pattern") << "$FFFFFFFF" << true << -1;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("hex too long") << "$100000000" << false << 0;
    QTest::newRow("hex with leading zeros") << "0x0000000ff" << true << 255;
    QTest::newRow("dollar hex with leading zeros") << "$0000000FF" << true << 255;
    QTest::newRow("hex of zeros") << "$0000000000" << true << 0;
    QTest::newRow("long hex after zeros") << "$0000100000000" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << " " << false << 0;
    QTest::newRow("trailing blank") << "3 " << false << 0;
    QTest::newRow("trailing text") << "400px" << false << 0;
    QTest::newRow("decimal") << "3.0" << false << 0;
    QTest::newRow("exponent") << "1e3" << false << 0;
    QTest::newRow("bare dollar") << "$" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("full-width digits") << "１２" << false << 0;
}

void TestPlatform::integerConversion()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, expected);
    const auto value = Conversions::tryStrToInt(text);
    QCOMPARE(value.has_value(), valid);
    if (valid)
        QCOMPARE(*value, expected);
}

void TestPlatform::decimalConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer") << "12" << true << 12.0;
    QTest::newRow("decimal") << "12.5" << true << 12.5;
    QTest::newRow("blanks around") << "  0.5  " << true << 0.5;
    QTest::newRow("leading point") << "+.5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("negative") << "-3.9" << true << -3.9;
    QTest::newRow("exponent") << "1.23E3" << true << 1230.0;
    QTest::newRow("small exponent") << "1e-5" << true << 1e-5;
    QTest::newRow("signed exponent") << "1.5E+20" << true << 1.5e20;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("point alone") << "." << false << 0.0;
    QTest::newRow("two points") << "1..2" << false << 0.0;
    QTest::newRow("comma") << "1,5" << false << 0.0;
    QTest::newRow("exponent without digits") << "1e" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("hexadecimal float") << "0x1p3" << false << 0.0;
    QTest::newRow("trailing text") << "12abc" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("beyond extended range") << "1e99999" << false << 0.0;
}

void TestPlatform::decimalConversion()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    const auto value = Conversions::tryStrToFloat(text);
    QCOMPARE(value.has_value(), valid);
    if (valid)
        QCOMPARE(static_cast<double>(*value), expected);
}

void TestPlatform::decimalConversionRoundsLikeTheLibrary()
{
    // A long run of zeros balanced by a large exponent: the exponent is not cut short.
    const QString balanced =
        QStringLiteral("0.") + QString(99999, u'0') + QStringLiteral("1e100003");
    QCOMPARE(Conversions::tryStrToFloat(balanced), std::optional<long double>(1000.0L));

    // Short texts take a fast path; it must round exactly as the C library's conversion does.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    QRandomGenerator random(20261215);
    for (int i = 0; i < 20000; ++i) {
        QString text = QString::number(random.bounded(1, 1 << 30));
        const int digits = int(random.bounded(0, 22));
        for (int d = 0; d < digits; ++d)
            text += QChar(u'0' + random.bounded(10));
        text.insert(random.bounded(int(text.size()) + 1), u'.');
        if (random.bounded(2))
            text += QStringLiteral("e%1").arg(random.bounded(-40, 40));
        const long double expected = strtold_l(text.toLatin1().constData(), nullptr, cLocale);
        const auto value = Conversions::tryStrToFloat(text);
        QVERIFY2(value.has_value(), qPrintable(text));
        QVERIFY2(*value == expected, qPrintable(text));
    }
}

void TestPlatform::conversionErrorsNameTheText()
{
    try {
        Conversions::strToInt(QStringLiteral("abc"));
        QFAIL("no error");
    } catch (const AppError& error) {
        QCOMPARE(error.message(), QStringLiteral("'abc' は整数ではありません"));
    }
    try {
        Conversions::strToSingle(QString());
        QFAIL("no error");
    } catch (const AppError& error) {
        QCOMPARE(error.message(), QStringLiteral("'' は浮動小数点数ではありません"));
    }
}

void TestPlatform::singleConversionRejectsOverflow()
{
    QVERIFY(Conversions::tryStrToFloat(QStringLiteral("1e100")).has_value());
    QVERIFY(!Conversions::tryStrToSingle(QStringLiteral("1e100")).has_value());
    QCOMPARE(Conversions::tryStrToSingle(QStringLiteral("0.3")), std::optional<float>(0.3f));
}

void TestPlatform::standardErrorText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Japanese") << "範囲チェックエラー"
                              << "範囲チェックエラー.";
    QTest::newRow("ends in full stop") << "done."
                                       << "done.";
    QTest::newRow("ends below full stop") << "done!"
                                          << "done!";
    QTest::newRow("ends in a letter") << "abc"
                                      << "abc.";
    QTest::newRow("quoted text") << "'abc' は整数ではありません"
                                 << "'abc' は整数ではありません.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPlatform::standardErrorText()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(AppError(message).standardText(), expected);
}

void TestPlatform::checkedArraysRejectEveryIndexOutside()
{
    CheckedArray<int, 1, 5> values;
    values[1] = 10;
    values[5] = 50;
    QCOMPARE(values[1] + values[5], 60);
    for (int outside : {0, 6, -1, 1000}) {
        try {
            values[outside] = 1;
            QFAIL("no range error");
        } catch (const AppError& error) {
            QCOMPARE(error.message(), QStringLiteral("範囲チェックエラー"));
        }
    }
    CheckedList<int> list;
    list.assign(2, 7);
    QCOMPARE(list[1], 7);
    QVERIFY_THROWS_EXCEPTION(AppError, list[2]);
    QVERIFY_THROWS_EXCEPTION(AppError, list[-1]);
}

void TestPlatform::shiftJisUsesCodePage932()
{
    // The code page 932 forms of the characters where Shift-JIS mappings differ.
    const QString text = QStringLiteral("番号～－￢①髙\\");
    const QByteArray bytes = ShiftJis::encode(text);
    QCOMPARE(bytes.toHex(), QByteArray("94d48d868160817c81ca8740fbfc5c"));
    QCOMPARE(ShiftJis::decode(bytes), text);
    QCOMPARE(ShiftJis::firstUnencodable(text), qsizetype(-1));
}

void TestPlatform::shiftJisReportsWhatItCannotHold()
{
    const QString text = QStringLiteral("生徒😀と");
    QCOMPARE(ShiftJis::firstUnencodable(text), qsizetype(2));
    QCOMPARE(ShiftJis::characterAt(text, 2), QStringLiteral("😀"));
    QVERIFY(!ShiftJis::encodeExactly(text).has_value());
    QVERIFY(ShiftJis::encodeExactly(QStringLiteral("生徒")).has_value());

    // A surrogate without its partner is refused where it stands, at the end too.
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    for (const QString& lone : {QStringLiteral("生徒") + high, QStringLiteral("生徒") + low,
                                QStringLiteral("生徒") + low + high + QStringLiteral("x"),
                                QStringLiteral("生徒") + high + QStringLiteral("x")}) {
        QVERIFY(!ShiftJis::encodeExactly(lone).has_value());
        QCOMPARE(ShiftJis::firstUnencodable(lone), qsizetype(2));
        // The refusal names the lone half alone, not it and the letter after it.
        QCOMPARE(ShiftJis::characterAt(lone, 2), QString(lone[2]));
    }
}

namespace {

// Qt's converter itself, one character at a time, which the program's Shift-JIS functions must
// match byte for byte; with two differences of the program's own. A byte the converter cannot
// decode (a lone first byte, an unassigned code) comes out as U+DC00 + byte and goes back as that
// byte, and a surrogate without its partner cannot be encoded exactly (the converter drops a
// last high one without a word).
bool isLeadByte(unsigned byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isEscape(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDCFF;
}

QString converterDecode(QByteArrayView bytes)
{
    QString text;
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned first = quint8(bytes[i]);
        const unsigned second = i + 1 < bytes.size() ? quint8(bytes[i + 1]) : 0;
        const qsizetype unit = isLeadByte(first) && i + 1 < bytes.size() && second >= 0x40 &&
                                       second <= 0xFC && second != 0x7F
                                   ? 2
                                   : 1;
        QStringDecoder decoder("Shift_JIS");
        const QString character = decoder.decode(bytes.sliced(i, unit));
        if (decoder.hasError() || character.isEmpty() || character.size() > unit) {
            for (qsizetype byte = 0; byte < unit; ++byte)
                text += QChar(char16_t(0xDC00 + quint8(bytes[i++])));
            continue;
        }
        text += character;
        i += unit;
    }
    return text;
}

bool holdsLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate() && !isEscape(text[i].unicode()))
            return true;
    }
    return false;
}

// The converter on the text between escapes; the escapes as their bytes.
QByteArray converterEncode(QStringView text, bool* exact = nullptr)
{
    QByteArray bytes;
    qsizetype start = 0;
    bool ok = true;
    auto flush = [&](qsizetype end) {
        QStringEncoder encoder("Shift_JIS");
        bytes += encoder.encode(text.mid(start, end - start));
        ok = ok && !encoder.hasError();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pairedLow = i > 0 && text[i - 1].isHighSurrogate();
        if (isEscape(text[i].unicode()) && !pairedLow) {
            flush(i);
            bytes += char(text[i].unicode() - 0xDC00);
            start = i + 1;
        }
    }
    flush(text.size());
    if (exact)
        *exact = ok;
    return bytes;
}

std::optional<QByteArray> converterEncodeExactly(QStringView text)
{
    if (holdsLoneSurrogate(text))
        return std::nullopt;
    bool exact = true;
    QByteArray bytes = converterEncode(text, &exact);
    if (!exact)
        return std::nullopt;
    // An escaped byte must come back as itself: written next to a byte it would pair with, it
    // would not.
    const bool holdsEscape =
        std::any_of(text.begin(), text.end(), [](QChar unit) { return isEscape(unit.unicode()); });
    if (holdsEscape && converterDecode(bytes) != text)
        return std::nullopt;
    return bytes;
}

// Compares decode, encode and encodeExactly with the converter; the first difference, or
// an empty text when there is none.
QString differenceFromConverter(const QByteArray& bytes)
{
    const QString decoded = ShiftJis::decode(bytes);
    if (decoded != converterDecode(bytes))
        return QStringLiteral("decoding %1").arg(QString::fromLatin1(bytes.toHex(' ')));

    // Whatever was read can be written, and reads back the same.
    const std::optional<QByteArray> exact = ShiftJis::encodeExactly(decoded);
    if (ShiftJis::encode(decoded) != converterEncode(decoded) || !exact ||
        *exact != converterEncode(decoded) || ShiftJis::decode(*exact) != decoded)
        return QStringLiteral("encoding what %1 decodes to")
            .arg(QString::fromLatin1(bytes.toHex(' ')));
    return {};
}

QString differenceFromConverter(const QString& text)
{
    if (ShiftJis::encode(text) != converterEncode(text) ||
        ShiftJis::encodeExactly(text) != converterEncodeExactly(text))
        return QStringLiteral("encoding %1")
            .arg(QString::fromLatin1(
                QByteArray::fromRawData(reinterpret_cast<const char*>(text.utf16()),
                                        text.size() * 2)
                    .toHex(' ')));
    return {};
}

} // namespace

// ASCII is copied past the converter, and only where the converter would give the same: every
// single byte and every two-byte code, between the neighbours a data file gives them (ASCII
// that may be a second byte, ASCII that may not, another double-byte character, nothing),
// decodes as the converter decodes it, and what it decodes to encodes the same way back.
void TestPlatform::shiftJisCopiesAsciiAsTheConverterDoes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("alone") << QByteArray() << QByteArray();
    QTest::newRow("between letters, which can be second bytes")
        << QByteArray("A") << QByteArray("AB");
    QTest::newRow("in a quoted field") << QByteArray("1,\"") << QByteArray("\",2");
    QTest::newRow("at a line end") << QByteArray("x") << QByteArray("\r\n");
    QTest::newRow("beside double-byte characters")
        << QByteArray("\x90\xb6") << QByteArray("\x93\x6b,");
    QTest::newRow("beside the exchanged control codes")
        << QByteArray("\x1a") << QByteArray("\x7f\x1c");
}

void TestPlatform::shiftJisCopiesAsciiAsTheConverterDoes()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    for (int first = 0; first < 256; ++first) {
        const QByteArray single = before + char(first) + after;
        const QString difference = differenceFromConverter(single);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        for (int second = 0; second < 256; ++second) {
            const QByteArray pair = before + char(first) + char(second) + after;
            const QString difference = differenceFromConverter(pair);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }
    // Every UTF-16 code unit, lone surrogates included, encodes as the converter encodes it.
    for (int unit = 0; unit < 0x10000; ++unit) {
        const QString text =
            QString::fromLatin1(before) + QChar(char16_t(unit)) + QString::fromLatin1(after);
        const QString difference = differenceFromConverter(text);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

// Texts of every kind mixed: ASCII, the control codes the converter exchanges, kana, kanji,
// characters code page 932 cannot hold, surrogate pairs and lone halves.
void TestPlatform::shiftJisAgreesWithTheConverterOnRandomTexts()
{
    QRandomGenerator random(20240613);
    const char16_t pieces[] = {u'A',  u'7', u',',   u'"',   u'\r',  u'\n',  u' ',   0x1A,
                               0x1C,  0x7F, 0x5C,   0x7E,   u'ｱ',   u'生',  u'徒',  u'～',
                               u'髙', 0xA5, 0x203E, 0x00E9, 0xD83D, 0xDE00, 0xFFFF, 0};
    for (int round = 0; round < 20000; ++round) {
        const int length = random.bounded(12);
        QString text;
        QByteArray bytes;
        for (int i = 0; i < length; ++i) {
            text += QChar(pieces[random.bounded(int(std::size(pieces)))]);
            // Bytes biased towards the ranges that matter: ASCII, first bytes, second bytes.
            const int kind = random.bounded(3);
            bytes += char(kind == 0   ? random.bounded(0x80)
                          : kind == 1 ? 0x80 + random.bounded(0x80)
                                      : random.bounded(256));
        }
        QString difference = differenceFromConverter(text);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        difference = differenceFromConverter(bytes);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

// Bytes that do not decode survive a read and a write byte for byte, and can be saved.
void TestPlatform::undecodableBytesComeBackAsTheyWere_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lone first byte before the line end") << QByteArray("abc\x81\r\n");
    QTest::newRow("lone first byte at the end") << QByteArray("abc\x82");
    QTest::newRow("unassigned code") << QByteArray("\x85\x40x");
    QTest::newRow("bytes no code starts with") << QByteArray("\x80\xa0\xfd\xfe\xff");
    QTest::newRow("among characters") << QByteArray("\x90\xb6\x81\x93\x6b");
}

void TestPlatform::undecodableBytesComeBackAsTheyWere()
{
    QFETCH(QByteArray, bytes);
    const QString text = ShiftJis::decode(bytes);
    QCOMPARE(ShiftJis::encode(text), bytes);
    QCOMPARE(ShiftJis::encodeExactly(text), std::optional<QByteArray>(bytes));
    QCOMPARE(ShiftJis::firstUnencodable(text), qsizetype(-1));
}

// A lone first byte that an edit brought next to a letter would be read back as another
// character: such a text is refused where the byte stands, like a character the file cannot
// hold, rather than written to come back changed.
void TestPlatform::escapedByteThatWouldPairIsRefused()
{
    const QString lone = ShiftJis::decode(QByteArray("\x81\r"));
    QCOMPARE(lone.size(), 2);
    const QString edited = QStringLiteral("ab") + lone.left(1) + QStringLiteral("W");
    QVERIFY(!ShiftJis::encodeExactly(edited).has_value());
    QCOMPARE(ShiftJis::firstUnencodable(edited), qsizetype(2));
    QVERIFY(ShiftJis::encodeExactly(QStringLiteral("ab") + lone.left(1) + u',').has_value());
}

// The data file is split as bytes, before decoding, on the ASCII below 0x40 (blanks, comma,
// quote, line ends). That holds only if no byte beyond ASCII decodes to one of them, alone or
// with the byte after it, and none takes one of them as its second byte.
void TestPlatform::bytesBeyondAsciiNeverMakeOrSwallowADelimiter()
{
    auto hasDelimiter = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x40; });
    };
    for (int first = 0x80; first < 0x100; ++first) {
        const QByteArray lead(1, char(first));
        QVERIFY2(!hasDelimiter(ShiftJis::decode(lead)), qPrintable(QString::number(first, 16)));
        for (int second = 0; second < 0x100; ++second) {
            const QByteArray next(1, char(second));
            const QString pair = ShiftJis::decode(lead + next);
            if (second < 0x40) {
                QCOMPARE(pair, ShiftJis::decode(lead) + ShiftJis::decode(next));
            } else if (second != 0x7F) {
                QVERIFY2(!hasDelimiter(pair),
                         qPrintable(QString::number(first * 256 + second, 16)));
            }
        }
    }
}

// A text encoded into a buffer at an offset gives the bytes it gives alone, after what the
// buffer held, which stays; a text code page 932 cannot hold is refused there too.
void TestPlatform::encodingIntoABuffer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("held");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("ASCII and kanji") << QStringLiteral("abc生徒ｶﾅ") << true;
    QTest::newRow("longer than the buffer") << QStringLiteral("生徒").repeated(5000) << true;
    QTest::newRow("an escaped byte before a comma")
        << ShiftJis::decode(QByteArray("\x81")) + u',' << true;
    QTest::newRow("an escaped byte before a letter")
        << ShiftJis::decode(QByteArray("\x81")) + u'W' << false;
    QTest::newRow("a character beyond code page 932") << QStringLiteral("a😀") << false;
    QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) << false;
}

void TestPlatform::encodingIntoABuffer()
{
    QFETCH(QString, text);
    QFETCH(bool, held);
    QByteArray buffer("before");
    const qsizetype end = ShiftJis::encodeExactlyInto(buffer, 6, text);
    QCOMPARE(end >= 0, held);
    QVERIFY(buffer.startsWith("before"));
    if (held)
        QCOMPARE(buffer.mid(6, end - 6), *ShiftJis::encodeExactly(text));
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
