#pragma once

#include <QCalendarWidget>
#include <QDialog>
#include <QPointer>
#include <QSpinBox>
#include <QTime>

#include "views/fieldeditors.h"

// Puts a popup below its editor with the right edges aligned, or above the
// editor where the screen ends.
void placePopup(QWidget *popup, QWidget *editor, int shiftLeft = 0);

// A 12-hour clock face whose labels can be clicked.
class ClockWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClockWidget)

public:
    enum class Hands { All, Hour, Minute, Second };
    explicit ClockWidget(QWidget *parent = nullptr);

    void setDisplay(const QTime &time, Hands hands);
    // the label position (1 to 12) at a point, 0 when none
    static int labelAt(const QPoint &point);

signals:
    void numClicked(int number);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QTime m_time;
    Hands m_hands = Hands::All;
    int m_hovered = 0;
};

// Hours 1 to 12, or minutes and seconds 00 to 59, wrapping.
class TimeSpinBox final : public QSpinBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimeSpinBox)

public:
    TimeSpinBox(ClockWidget::Hands element, QWidget *parent = nullptr);
    const ClockWidget::Hands element;

signals:
    void focusChanged(bool in, ClockWidget::Hands element);

protected:
    QString textFromValue(int value) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// "AM" or "PM".
class AmPmSpinBox final : public QAbstractSpinBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AmPmSpinBox)

public:
    explicit AmPmSpinBox(QWidget *parent = nullptr);
    bool isPm() const { return m_pm; }
    void setPm(bool pm);
    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    QSize sizeHint() const override;

signals:
    void valueChanged();

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_pm = false;
};

// The clock popup, with a calendar for date-and-time fields.
class TimeDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimeDialog)

public:
    TimeDialog(bool addCalendar, QWidget *parent = nullptr);

    void setTimeFromText(const QString &isoTime);
    void setDateFromText(const QString &isoDate);
    QTime timeObject() const;
    QCalendarWidget *calendar() const { return m_calendar; }
    TimeSpinBox *hourBox() const { return m_hour; }
    TimeSpinBox *minuteBox() const { return m_minute; }
    TimeSpinBox *secondBox() const { return m_second; }
    AmPmSpinBox *amPmBox() const { return m_amPm; }
    ClockWidget *clock() const { return m_clock; }

signals:
    void contentsChanged();

private:
    void updateClock();
    void numClicked(int number);

    QCalendarWidget *m_calendar = nullptr;
    TimeSpinBox *m_hour;
    TimeSpinBox *m_minute;
    TimeSpinBox *m_second;
    AmPmSpinBox *m_amPm;
    ClockWidget *m_clock;
    ClockWidget::Hands m_focused = ClockWidget::Hands::All;
    bool m_loading = false;
};

// Date fields: a calendar popup and today's date.
class DateEditor final : public ComboEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateEditor)

public:
    explicit DateEditor(QWidget *parent = nullptr);
    void setNow();
    void setDate(const QDate &date);
    QDate editorDate() const;
    void showPopup() override;
    void hidePopup() override;
    bool hasOpenDialog() const override;
    QCalendarWidget *calendar() const { return m_calendar; }

private:
    QPointer<QCalendarWidget> m_calendar;
};

// Time and date-and-time fields: the clock dialog and the present moment.
class TimeEditor final : public ComboEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimeEditor)

public:
    TimeEditor(bool withDate, QWidget *parent = nullptr);
    void setNow();
    void showPopup() override;
    void hidePopup() override;
    bool hasOpenDialog() const override;
    TimeDialog *dialog() const { return m_dialog; }

private:
    void dialogChanged();
    const bool m_withDate;
    QPointer<TimeDialog> m_dialog;
};

class ExtLinkDialog;

// External links: the link dialog as a popup, and opening the address or
// its folder.
class ExtLinkEditor final : public ComboEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExtLinkEditor)

public:
    explicit ExtLinkEditor(QWidget *parent = nullptr);
    void showPopup() override;
    void hidePopup() override;
    bool hasOpenDialog() const override;
    bool dragLinkEnabled() const override { return true; }
    void addDroppedUrl(const QString &path) override { setEditText(path); }
    // the address part of the line: before " [name]", trimmed
    QString address() const;
    void openLink();
    void openFolder();
    ExtLinkDialog *dialog() const { return m_dialog; }

private:
    QString defaultDir() const;
    QPointer<ExtLinkDialog> m_dialog;
};

class QLabel;
class QLineEdit;
class QRadioButton;

// "Picture Link": a picture's address with a thumbnail, browsing and the
// absolute or relative form; a popup without buttons for the picture editor.
class PictureLinkDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureLinkDialog)

public:
    PictureLinkDialog(bool popupDialog, const QString &defaultDir, QWidget *parent = nullptr);

    void setAddress(const QString &address);
    QString address() const;
    QLineEdit *addressEdit() const { return m_address; }
    QRadioButton *relativeButton() const { return m_relative; }
    QRadioButton *absoluteButton() const { return m_absolute; }
    // the shown thumbnail, blank when the address gives no picture
    const QImage &thumbnail() const { return m_thumbnail; }
    void browse();

    // A picture file decoded within a bound on its pixels (read from its
    // header first), scaled to fit size; null when it cannot be.
    static QImage boundedPicture(const QString &path, const QSize &size);

signals:
    void contentsChanged();

private:
    void updateThumbnail();
    void pathTypeClicked(bool relative);
    QString m_defaultDir;
    QLabel *m_picture;
    QLineEdit *m_address;
    QRadioButton *m_absolute;
    QRadioButton *m_relative;
    QImage m_thumbnail;
};

// Picture fields: the picture dialog as a popup, and opening the picture.
class PictureLinkEditor final : public ComboEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureLinkEditor)

public:
    explicit PictureLinkEditor(QWidget *parent = nullptr);
    void showPopup() override;
    void hidePopup() override;
    bool hasOpenDialog() const override;
    bool dragLinkEnabled() const override { return true; }
    void addDroppedUrl(const QString &path) override { setEditText(path); }
    void openPicture();
    PictureLinkDialog *dialog() const { return m_dialog; }

private:
    QPointer<PictureLinkDialog> m_dialog;
};

// A line whose start (the "LinkTo:" and target part of an internal link)
// cannot be selected, edited or deleted: only the name after it can.
class PartialLineEditor final : public LineEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PartialLineEditor)

public:
    explicit PartialLineEditor(QWidget *parent = nullptr);
    int protectedEnd = 0;
    // keeps the cursor and any selection out of the protected start
    void correctSelection();
    void selectEditable();
    void setCursorPoint(const QPoint &globalPoint) override;
    void resetCursor() override { selectEditable(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Internal links: the target is clicked in the tree while the hint shows.
class IntLinkEditor final : public ComboEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntLinkEditor)

public:
    explicit IntLinkEditor(QWidget *parent = nullptr);
    void setContents(const QString &text) override;
    QString contents() const override;
    void setLinkFromNode(TreeNode *node) override;
    void showPopup() override;
    void hidePopup() override;
    bool hasOpenDialog() const override;
    void clearLink();
    // selects the target in the tree, through the data edit view
    void goToTarget();
    const QString &address() const { return m_address; }
    PartialLineEditor *line() const { return m_partial; }
    QDialog *intLinkDialog() const { return m_hint; }

private:
    PartialLineEditor *m_partial;
    QPointer<QDialog> m_hint;
    QString m_address;
};
