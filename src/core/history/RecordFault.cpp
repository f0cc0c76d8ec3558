/*
 * Builds the Japanese text shown to the teacher for a Fault and decides which kinds last for the
 * rest of the run. faultMessage() joins two parts: whatIsWrong() chooses a sentence by kind, and
 * whatHappens() chooses the consequence from effect, kind, isLasting() and the number of waiting
 * calls and take backs. Nothing is looked up elsewhere, so the Fault must be completely filled in
 * before it is passed.
 */
#include "core/history/RecordFault.h"

namespace Record {

namespace {

const QString drawGoesOn = QStringLiteral("指名はできますが、呼び出しと欠席は記録されません。");
const QString thisOneLost =
    QStringLiteral("指名はできますが、この呼び出しや欠席は記録されていません。");

// The texts go into one multi-argument arg() call, which replaces all places in a single pass, so
// a "%2" inside a path stays as it is.
QString whatIsWrong(const Fault& fault)
{
    const QString& file = fault.file;
    switch (fault.kind) {
    case Fault::Kind::None:
        return {};
    case Fault::Kind::CannotOpen:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" を作成できないか、開けません（%2）。")
            .arg(file, fault.detail);
    case Fault::Kind::NotAFile:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" の名前で、ファイルでないもの（%2）が"
                              "あります。\nそのままにしておきます。")
            .arg(file, fault.detail);
    case Fault::Kind::ReadOnly:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" は読み取り専用で、書き込めません。")
            .arg(file);
    case Fault::Kind::Locked:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" は、ほかに起動しているトビラコが使用中"
                              "で、待っても書き込めませんでした。")
            .arg(file);
    case Fault::Kind::Full:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" に書き込めませんでした。ディスクが"
                              "いっぱいです（%2）。")
            .arg(file, fault.detail);
    case Fault::Kind::NewerVersion:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" は、新しい版のトビラコの形式（%2）で"
                              "書かれています。\nそのままにしておきます。")
            .arg(file, fault.detail);
    // Here and in CannotSetAside, detail stands between は and the full stop, so it must be a
    // Japanese predicate, not a bare error text.
    case Fault::Kind::SetAside:
        return QStringLiteral(
                   "呼び出し履歴のファイル \"%1\" は%2。\n元のファイルは \"%3\" として"
                   "残しました。\n新しい呼び出し履歴のファイルを作って、記録を続けます。")
            .arg(file, fault.detail, fault.keptAs);
    case Fault::Kind::CannotSetAside:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" は%2。\n別の名前で残すこともできません"
                              "でした。")
            .arg(file, fault.detail);
    case Fault::Kind::Failed:
        return QStringLiteral("呼び出し履歴のファイル \"%1\" を読み書きできませんでした（%2）。")
            .arg(file, fault.detail);
    }
    return {};
}

QString keptUntilWritten(int unwritten)
{
    if (unwritten == 0)
        return QStringLiteral("指名はできます。このあとの呼び出しは覚えておき、書き込めるように"
                              "なったときに記録します。");
    return QStringLiteral("指名はできます。書き込めなかった呼び出しと取り消し（%1 件）は覚えて"
                          "おき、書き込めるようになったときに記録します。")
        .arg(unwritten);
}

// What happens now to the work the fault met, and to what waits in memory.
QString whatHappens(const Fault& fault)
{
    const int count = fault.unwritten;
    // Tested before the kind: the program is ending, so no later write or new file may be
    // promised.
    if (fault.effect == Fault::Effect::LostAtClosing)
        return QStringLiteral("書き込めなかった呼び出しと取り消し（%1 件）は、記録されないまま"
                              "終了します。")
            .arg(count);
    // Must precede the effect switch: isLasting() is false for this kind, and waiting work goes to
    // the new file.
    if (fault.kind == Fault::Kind::SetAside) {
        if (count == 0)
            return {};
        return QStringLiteral("書き込めなかった呼び出しと取り消し（%1 件）は、新しいファイルに"
                              "記録します。")
            .arg(count);
    }
    // The effect no longer matters here, since nothing more will be written in this run.
    if (fault.isLasting()) {
        if (count == 0)
            return drawGoesOn;
        return drawGoesOn + QStringLiteral("\n書き込めなかった呼び出しと取り消し（%1 件）も記録"
                                           "できず、終了すると失われます。")
                                .arg(count);
    }
    switch (fault.effect) {
    case Fault::Effect::Kept:
        return keptUntilWritten(count);
    case Fault::Effect::NotRead:
        return QStringLiteral("呼び出し履歴を読めませんでした。次に必要になったときに、もう一度"
                              "開きます。") +
               (count == 0 ? QString() : u'\n' + keptUntilWritten(count));
    case Fault::Effect::NotRecorded:
    case Fault::Effect::LostAtClosing:
        break;
    }
    // With NotRecorded and 2 waiting, the text says this change is lost, then that the 2 are kept.
    return thisOneLost + (count == 0 ? QString() : u'\n' + keptUntilWritten(count));
}

} // namespace

bool Fault::isLasting() const
{
    switch (kind) {
    case Kind::None:
    case Kind::Locked:
    case Kind::Full:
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
    // Reached only by a value outside the enumerators, which counts as lasting.
    return true;
}

QString faultMessage(const Fault& fault)
{
    if (!fault.isFault())
        return {};
    const QString then = whatHappens(fault);
    // The second part is empty for SetAside with nothing waiting; no trailing newline is added
    // then.
    return then.isEmpty() ? whatIsWrong(fault) : whatIsWrong(fault) + u'\n' + then;
}

} // namespace Record
