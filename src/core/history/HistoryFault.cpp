/*
 * Sorts the faults of the call record into lasting and passing ones and words each for the
 * teacher. The two switches belong together: each lasting kind ends its message with drawGoesOn,
 * Locked and Failed end with thisOneLost, and SetAside has neither because recording continues. A
 * new kind needs a place in both.
 */
#include "core/history/HistoryFault.h"

namespace History {

namespace {

// The first sentence says that calls and absences will not be recorded from here on, the second
// that only the present one was lost.
const QString drawGoesOn = QStringLiteral("指名はできますが、呼び出しと欠席は記録されません。");
const QString thisOneLost =
    QStringLiteral("指名はできますが、この呼び出しや欠席は記録されていません。");

} // namespace

bool Fault::isLasting() const
{
    // There is no default label, so a compiler can warn when a kind is not handled. A value
    // outside the list falls through to the end and counts as lasting.
    switch (kind) {
    case Kind::None:
    case Kind::Locked:
    case Kind::Failed:
    case Kind::SetAside: // a new file follows
        return false;
    case Kind::CannotOpen:
    case Kind::NotAFile:
    case Kind::ReadOnly:
    case Kind::NewerVersion:
    case Kind::CannotSetAside:
        return true;
    }
    return true;
}

QString faultMessage(const Fault& fault)
{
    const QString& file = fault.file;
    switch (fault.kind) {
    case Fault::Kind::None:
        return {};
    case Fault::Kind::CannotOpen:
        // File and detail go into one arg call, which replaces both places in a single pass;
        // chained calls would also replace a "%2" that happened to be part of the file name.
        return QStringLiteral(
                   "呼び出し履歴のファイル \"%1\" を作成できないか、開けません（%2）。\n")
                   .arg(file, fault.detail) +
               drawGoesOn;
    case Fault::Kind::NotAFile:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" の名前で、ファイルでないもの（%2）が"
                              "あります。\nそのままにしておきます。")
                   .arg(file, fault.detail) +
               drawGoesOn;
    case Fault::Kind::ReadOnly:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" は読み取り専用で、書き込めません。\n")
                   .arg(file) +
               drawGoesOn;
    case Fault::Kind::Locked:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" は、ほかに起動しているトビラコが使用中"
                              "で、待っても書き込めませんでした。\n")
                   .arg(file) +
               thisOneLost;
    case Fault::Kind::NewerVersion:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" は、新しい版のトビラコの形式（%2）で"
                              "書かれています。\nそのままにしておきます。")
                   .arg(file, fault.detail) +
               drawGoesOn;
    case Fault::Kind::SetAside:
        // The detail completes the sentence about the file here, and in CannotSetAside, so it must
        // read as a predicate; the other messages put it in parentheses.
        return QStringLiteral(
                   "呼び出し履歴のファイル \"%1\" は%2。\n元のファイルは \"%3\" として"
                   "残しました。\n新しい呼び出し履歴のファイルを作って、記録を続けます。")
            .arg(file, fault.detail, fault.keptAs);
    case Fault::Kind::CannotSetAside:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" は%2。\n別の名前で残すこともできません"
                              "でした。\n")
                   .arg(file, fault.detail) +
               drawGoesOn;
    case Fault::Kind::Failed:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" を読み書きできませんでした（%2）。\n")
                   .arg(file, fault.detail) +
               thisOneLost;
    }
    return {};
}

} // namespace History
