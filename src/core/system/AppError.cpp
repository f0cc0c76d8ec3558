/*
 * Builds the exceptions' messages and keeps each one both as text and as UTF-8 bytes.
 */
#include "core/system/AppError.h"

// utf8 is declared after text, so it converts the message already moved in.
AppError::AppError(QString message) : text(std::move(message)), utf8(text.toUtf8()) {}

AppError AppError::notAnInteger(const QString& cellText)
{
    return AppError(QStringLiteral("'%1' は整数ではありません").arg(cellText));
}

AppError AppError::notADecimal(const QString& cellText)
{
    return AppError(QStringLiteral("'%1' は浮動小数点数ではありません").arg(cellText));
}

AppError AppError::rangeCheck()
{
    return AppError(QStringLiteral("範囲チェックエラー"));
}

AppError AppError::intOverflow()
{
    return AppError(QStringLiteral("整数のオーバーフロー"));
}

AppError AppError::outOfMemory()
{
    return AppError(QStringLiteral("メモリが足りません"));
}

QString AppError::standardText() const
{
    // A final "!" gets nothing added, while a Japanese character gets the ".".
    if (!text.isEmpty() && text.back() > u'.')
        return text + u'.';
    return text;
}
