/*
 * Builds a small fixed-size dialog in plain pixel coordinates, without layouts, and connects its
 * links and copy buttons. The constructor sets the box font, has the panel's contents made, puts
 * the OK button over the panel and fills in the version last, since that needs a label the panel
 * step creates. The web and mail addresses come from BuildInfo into two labels. A click on one
 * passes its text through openUrl or sendMail to the dialogs object, while a copy button carries a
 * number that tells copyAddress which label to put on the clipboard.
 */
#include "ui/shell/AboutBox.h"

#include "BuildInfo.h"
#include "core/shell/DesktopLinks.h"
#include "core/system/Paths.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Icons.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <qdrawutil.h>

#include <functional>

namespace {

const QColor navy(0x00, 0x00, 0x80);
const QColor olive(0x80, 0x80, 0x00);
const QColor linkBlue(0x00, 0x00, 0xff);

// A panel framed the classic way: a lowered outer bevel around a raised inner one.
class BevelPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
        // One pixel in on each side, so the two one-pixel frames lie next to each other: in a
        // panel of 257 by 169 the inner one measures 255 by 167.
        qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
    }
};

// The decoration behind the small text: an ellipse with a red rim, filled with a light hatch that
// lets the panel's shade show through.
class HatchedEllipse : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        constexpr int penWidth = 3;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::red, penWidth));
        painter.setBrush(QBrush(QColor(0xff, 0xa0, 0xa0), Qt::BDiagPattern));
        // Inside the frame: the pen's whole width stays within the shape's rectangle.
        const qreal inset = penWidth / 2.0;
        // Converted to QRectF first because QRect moves its edges by whole pixels and would lose
        // the half of 1.5. A widget of 105 by 33 gets an ellipse of 102 by 30, with half the pen
        // outside that line.
        painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
};

// A label that answers a click of the left button, as a link does.
class ClickableLabel : public QLabel
{
public:
    ClickableLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick(std::move(onClick))
    {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The widget that took the press also gets the release, wherever the pointer is by then.
        // The rect test lets the user drag off the label to call the click off.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick();
    }

private:
    // Must hold a callable: a click on a label with an empty function would throw.
    std::function<void()> onClick;
};

void setTextColour(QWidget* widget, const QColor& colour)
{
    // Changed on a copy and set again, so the widget's other colours stay. WindowText is the role
    // a label draws its text in.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

AboutBox::AboutBox(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      dialogs(dialogs)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    QFont boxFont(QStringLiteral("ＭＳ Ｐゴシック"));
    boxFont.setPixelSize(12);
    // Set before the children are made: they inherit this font, and the label helpers start from
    // it, changing the size.
    setFont(boxFont);
    setFixedSize(273, 182);

    auto* panel = new BevelPanel(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setGeometry(8, 8, 257, 169);
    createPanelContents(panel);

    closeButton = new QPushButton(QStringLiteral("OK"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setGeometry(82, 144, 105, 25);
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    closeButton->raise(); // over the panel, which it overlaps
    // Needs versionField, which is null until createPanelContents has run.
    fillIn();
}

void AboutBox::fillIn()
{
    versionField->setText(QStringLiteral("Ver ") + QLatin1String(BuildInfo::version));
    // Fitted here because addLabel leaves an empty label at its given size; the bold font is
    // already set, so the width allows for it.
    versionField->adjustSize();
}

void AboutBox::createPanelContents(QWidget* panel)
{
    auto* programIcon = new QLabel(panel);
    programIcon->setObjectName(QStringLiteral("programIcon"));
    programIcon->setGeometry(26, 8, 32, 32);
    // The size is in logical pixels: on a screen with a ratio of 2 this asks for 64 by 64 real
    // ones, shown in the 32 by 32 label.
    programIcon->setPixmap(Icons::program().pixmap(QSize(32, 32), devicePixelRatioF()));

    productLabel = addLabel(panel, QStringLiteral("トビラコ"), {80, 12, 132, 27}, 27);
    setTextColour(productLabel, navy);

    // Made before commentLabel, as later siblings lie on top and the text belongs over the
    // ellipse.
    auto* frameShape = new HatchedEllipse(panel);
    frameShape->setObjectName(QStringLiteral("frameShape"));
    frameShape->setGeometry(37, 40, 105, 33);

    commentLabel = addLabel(panel, QStringLiteral("だれかな"), {48, 48, 77, 16}, 16);
    QFont decoration(QStringLiteral("ＭＳ Ｐ明朝"));
    decoration.setPixelSize(16);
    decoration.setBold(true);
    decoration.setItalic(true);
    commentLabel->setFont(decoration);
    // addLabel fitted the label to the box font; the bold italic face needs its own measure.
    commentLabel->adjustSize();
    setTextColour(commentLabel, navy);

    versionField = addLabel(panel, QString(), {160, 48, 70, 21}, 21);
    QFont versionFont = versionField->font();
    versionFont.setBold(true);
    versionField->setFont(versionFont);
    setTextColour(versionField, olive);

    copyUrlButton =
        addCopyButton(panel, QStringLiteral("&URL:"), 1,
                      QStringLiteral("URLをクリップボードにコピーします。"), {32, 76, 41, 17});
    urlField = addAddressLabel(panel, QString::fromUtf8(BuildInfo::homePageUrl), {79, 78, 145, 13},
                               &AboutBox::openWebPage);
    copyMailButton = addCopyButton(panel, QStringLiteral("&Mail:"), 2,
                                   QStringLiteral("Mailアドレスをクリップボードにコピーします。"),
                                   {32, 94, 41, 17});
    mailField = addAddressLabel(panel, QString::fromUtf8(BuildInfo::contactMail), {79, 94, 81, 13},
                                &AboutBox::writeMail);
    connect(copyUrlButton, &QPushButton::clicked, this, [this] { copyAddress(copyUrlButton); });
    connect(copyMailButton, &QPushButton::clicked, this, [this] { copyAddress(copyMailButton); });

    copyrightField =
        addLabel(panel, QStringLiteral("© 2025 トビラコ開発グループ"), {29, 113, 199, 16}, 16);
}

// Labels size themselves to their text from their place, as the box's other labels do.
QLabel* AboutBox::addLabel(QWidget* panel, const QString& text, QRect place, int pixelSize)
{
    auto* label = new QLabel(text, panel);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setGeometry(place);
    if (!text.isEmpty())
        label->adjustSize();
    return label;
}

QLabel* AboutBox::addAddressLabel(QWidget* panel, const QString& text, QRect place,
                                  void (AboutBox::*onClick)())
{
    // Capturing this is sound because the label belongs to the panel and the panel to the box, so
    // it goes when they do.
    auto* label = new ClickableLabel(text, panel, [this, onClick] { (this->*onClick)(); });
    QFont font = label->font();
    font.setPixelSize(13);
    font.setUnderline(true);
    label->setFont(font);
    label->setGeometry(place);
    // Comes after the size and underline are set; from place only the position lasts.
    label->adjustSize();
    label->setCursor(Qt::PointingHandCursor);
    setTextColour(label, linkBlue);
    return label;
}

QPushButton* AboutBox::addCopyButton(QWidget* panel, const QString& caption, int tag,
                                     const QString& hint, QRect place)
{
    auto* button = new QPushButton(caption, panel);
    button->setGeometry(place);
    button->setProperty("copiedAddress", tag);
    button->setToolTip(hint);
    // Push buttons in a dialog are auto-default, so a focused copy button would take Enter.
    // Without that, Enter still presses OK.
    button->setAutoDefault(false);
    return button;
}

void AboutBox::openWebPage()
{
    openUrl(urlField->text(), [this](const QUrl& url) { return dialogs.openOnDesktop(url); });
}

void AboutBox::writeMail()
{
    // In a mailto link the question mark opens the header fields; none follow it here.
    sendMail(QStringLiteral("mailto:") + mailField->text() + u'?',
             [this](const QUrl& url) { return dialogs.openOnDesktop(url); });
}

void AboutBox::copyAddress(QObject* sender)
{
    QString text;
    // A sender without the property gives 0, which matches neither tag, so text stays empty and
    // the clipboard is not touched. The sender itself must not be null.
    const int tag = sender->property("copiedAddress").toInt();
    if (tag == 1)
        text = urlField->text();
    else if (tag == 2)
        text = mailField->text();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}
