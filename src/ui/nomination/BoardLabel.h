#pragma once

#include <QLabel>

class QTextLayout;

// The board's one text, centred and wrapped as a label shows it. At the board's sizes Qt draws
// characters from their outlines, and two things of the font would be lost there, which this
// label draws itself:
// - the bold of a face without a bold of its own, which Qt thickens only in small characters:
//   here the outlines are stroked as well as filled;
// - an underline that the face puts below the label, as it does below a drawn number as high as
//   the screen: here it is kept on the label, below the characters.
class BoardLabel : public QLabel
{
    Q_OBJECT

public:
    explicit BoardLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Lays the text out as the label would and answers where the first line's top-left lies.
    QPointF layOut(QTextLayout& layout) const;
    void drawThickened(QPainter& painter, const QTextLayout& layout, QPointF origin) const;
    void drawLines(QPainter& painter, const QTextLayout& layout, QPointF origin) const;
    qreal boldStroke() const;

    // The font asks for a bold that its face lacks.
    bool ownBold = false;
};
