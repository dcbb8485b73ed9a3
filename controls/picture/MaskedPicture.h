#pragma once

#include <QBitmap>
#include <QPixmap>
#include <QWidget>

class PropertyBag;

// Shows one picture with one colour made transparent, so that an emblem drawn on a solid
// colour sits on a window's background artwork without a rectangle around it. With a
// transparent back style, pixels of the mask colour are neither drawn nor clickable: clicks
// there reach the window beneath.
class MaskedPicture : public QWidget
{
    Q_OBJECT

public:
    explicit MaskedPicture(QWidget *parent = nullptr);

    // 0 = flat, 1 = three-dimensional border.
    short Appearance() const { return m_appearance; }
    void setAppearance(int New_Appearance);
    // 0 = transparent (only the picture's non-mask pixels belong to the control), 1 = opaque.
    short BackStyle() const { return m_backStyle; }
    void setBackStyle(int New_BackStyle);
    // 0 = no border, 1 = single-line border.
    short BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int New_BorderStyle);
    // The picture colour treated as transparent, 0x00BBGGRR.
    quint32 MaskColor() const { return m_maskColor; }
    void setMaskColor(quint32 New_MaskColor);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap &New_Picture);
    // When true the control always has the natural size of its picture.
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool New_AutoSize);

    // A newly placed control.
    void InitProperties();
    // Loads and saves the design, in the order Appearance, BackStyle, BorderStyle, MaskColor,
    // Picture, AutoSize, each with its default.
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    QSize sizeHint() const override;

signals:
    // A property changed (so that a designer saves it).
    void propertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildMaskedPicture();
    void updateShape();
    void sizeToPicture();

    short m_appearance = 1;
    short m_backStyle = 0;
    short m_borderStyle = 0;
    quint32 m_maskColor = 0xFFFFFF;
    bool m_autoSize = true;
    QPixmap m_picture;
    QPixmap m_drawn; // the picture with mask-colour pixels transparent
    QBitmap m_shape; // the pixels that are part of the control
};
