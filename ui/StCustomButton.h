// What the push button and the tool button share: pictures by name from the picture library,
// the grey-until-hot look, a caption or hint from the dictionary, a drop-down menu and the
// press-and-release tracking.
#pragma once

#include <functional>
#include <string>

#include <QAbstractButton>
#include <QImage>
#include <QMenu>
#include <QPointer>

#include "ui/StDrawUtils.h"

class TStCustomButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class TState { stUp, stPressed, stPressedOutside };

    explicit TStCustomButton(QWidget* parent = nullptr);

    TButtonShape ButtonShape() const { return FButtonShape; }
    void SetButtonShape(TButtonShape Value);
    QMenu* ClickMenu() const { return FClickMenu; }
    void SetClickMenu(QMenu* Value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& Value);
    const QImage& Disabled() const { return FDisabled; }
    void SetDisabled(const QImage& Value);
    bool GrayedInactive() const { return FGrayedInactive; }
    // With an application core its own setting is taken instead of Value; the pictures are then
    // loaded again.
    void SetGrayedInactive(bool Value);
    const std::string& Resource() const { return FResource; }
    void SetResource(const std::string& Value);
    const std::string& Translate() const { return FTranslate; }
    void SetTranslate(const std::string& Value);
    QString Caption() const { return text(); }
    void SetCaption(const QString& Value);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& Value);

    // Runs after the modal result and the drop-down menu.
    std::function<void()> OnClick;

    TState State() const { return FState; }
    bool Hot() const { return FHot; }
    // The grey copy of Glyph drawn while not hot; made on first use.
    const QImage& GrayGlyph();

    // Streaming from a window's description is over: the pictures are loaded.
    virtual void Loaded();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 16, 16 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

    // Pressed or latched down: the picture and caption move.
    virtual bool DownLook() const { return FState == TState::stPressed; }
    virtual void PaintFrame(QPainter& painter) = 0;
    // The first part of a click (the push button's modal result).
    virtual void BeforeClick() { }
    virtual void AfterClick() { }
    virtual void LeftButtonDown() { }
    QSize DesignedSize;

private:
    void DoClick();
    void TrackMouse(bool inside);
    void LoadPictures();
    void ApplyGrayedInactive(bool Value);
    void TranslateByWidth();
    void UpdateAccessibleName();
    void Changed();

    TButtonShape FButtonShape = TButtonShape::bsRect;
    QPointer<QMenu> FClickMenu;
    QColor FColor;
    QImage FGlyph;
    QImage FDisabled;
    QImage FGray;
    bool FGrayedInactive = true;
    std::string FResource;
    std::string FTranslate;
    TState FState = TState::stUp;
    bool FTracking = false;
    bool FHot = false;
    bool FInside = false;
    bool FMenuOpen = false;
    bool FFirstPaintDone = false;
    bool FPainting = false;
};
