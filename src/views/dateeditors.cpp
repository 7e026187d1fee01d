/*
 * Combo-style field editors for dates, times, external links, pictures and internal links, with
 * the clock, spin boxes and dialogs that they pop up. The editor's text is the shared state:
 * showPopup fills the popup from it, and a change signal from the popup writes new text back with
 * setEditText. Dates and times pass through ISO text on the way, with the field's storedText and
 * formatEditorText converting in each direction. Popups are made on first use and then reused, so
 * each opening loads them again. Internal links differ: the popup is only a hint, the target comes
 * from outside through setLinkFromNode, and the target's id is kept beside the visible text.
 */
#include "views/dateeditors.h"

#include <cmath>

#include <QAction>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "app/globalref.h"
#include "dialogs/linkdialogs.h"
#include "formats/fieldformat.h"
#include "formats/linkfield.h"
#include "io/linkaddress.h"
#include "model/treenode.h"
#include "settings/options.h"
#include "views/outputview.h"

namespace {

constexpr int faceRadius = 80;
constexpr int faceMargin = 10;
// The face is centred in a square of 2 * (80 + 10) = 180 pixels. The number labels are centred on
// the radius of 80, and the margin of 10 is just enough for half a label box.
constexpr int clockSize = 2 * (faceRadius + faceMargin);
constexpr int labelBox = 20;

// A hand is a triangle drawn pointing at 12 and then rotated. Its angle is the seconds since
// midnight divided by secondsPerDegree, so a full turn takes 360 times that: 43200 s for the hour
// hand, 3600 s for the minute hand and 60 s for the second hand.
struct Hand
{
    int length;
    int halfWidth;
    double secondsPerDegree;
};
const Hand hourHand{40, 7, 120.0};
const Hand minuteHand{72, 5, 10.0};
const Hand secondHand{76, 2, 1.0 / 6.0};

const double pi = std::acos(-1.0);

// The week's first day from the general option, Sunday when unknown.
Qt::DayOfWeek weekStart()
{
    const QString day = globalref::genOptions
                            ? globalref::genOptions->stringValue(QStringLiteral("WeekStart"))
                            : QString();
    const QLocale c = QLocale::c();
    for (int i = 1; i <= 7; ++i) {
        // The option's day name may be in English or in the user's language, so both spellings are
        // compared. Missing options give an empty name, which matches no day and ends at Sunday.
        if (c.dayName(i) == day || QLocale().dayName(i) == day)
            return Qt::DayOfWeek(i);
    }
    return Qt::Sunday;
}

QCalendarWidget *makeCalendar(QWidget *parent)
{
    auto *calendar = new QCalendarWidget(parent);
    calendar->setFirstDayOfWeek(weekStart());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    return calendar;
}

// The editor text of an ISO value through the field type; the value itself
// when the type refuses it.
QString editorTextOf(const TextField *field, const QString &iso)
{
    if (!field)
        return iso;
    const std::optional<QString> text = field->formatEditorText(iso);
    return text ? *text : iso;
}

} // namespace

// Shows the popup under the editor with their right edges lined up, moved left by shiftLeft
// pixels, or above the editor when there is no room below.
void placePopup(QWidget *popup, QWidget *editor, int shiftLeft)
{
    // Shown before it is measured, because a popup that was never shown may not have its final
    // width and height yet.
    popup->show();
    const QPoint corner = editor->mapToGlobal(QPoint(editor->width(), editor->height()));
    QPoint place(corner.x() - popup->width() + 1 - shiftLeft, corner.y());
    const QScreen *screen = editor->screen();
    // A popup that would pass the bottom of the screen goes up by its own height plus the
    // editor's, so its lower edge meets the editor's top. With an editor 20 high, a popup 200 high
    // and a corner at y = 1000, the new y is 780.
    if (screen && place.y() + popup->height() > screen->geometry().bottom())
        place.setY(place.y() - editor->height() - popup->height());
    popup->move(place);
}

// ---- ClockWidget ----

ClockWidget::ClockWidget(QWidget *parent)
    : QWidget(parent)
    , m_time(0, 0)
{
    setFixedSize(clockSize, clockSize);
    // Without tracking, move events would come only while a button is held, and labels could not
    // light up on hover.
    setMouseTracking(true);
}

void ClockWidget::setDisplay(const QTime &time, Hands hands)
{
    // An invalid time is shown as midnight, with all hands on 12, so painting can rely on a valid
    // one.
    m_time = time.isValid() ? time : QTime(0, 0);
    m_hands = hands;
    update();
}

// Returns the label from 1 to 12 under the point, or 0 for none. A hit must lie 60 to 100 pixels
// from the centre and within 10 degrees of a label's direction. The point (170, 90) is 80 to the
// right of the centre, so its angle is 90 and the label is 3.
int ClockWidget::labelAt(const QPoint &point)
{
    const double x = point.x() - clockSize / 2.0;
    const double y = point.y() - clockSize / 2.0;
    const double distance = std::hypot(x, y);
    if (distance < 60 || distance > 100)
        return 0;
    // Passing x first and -y second measures the angle clockwise from 12 o'clock, as on a clock
    // face, since y grows downwards. The left half comes out negative and is turned into 180 to
    // 360.
    double angle = std::atan2(x, -y) * 180.0 / pi;
    if (angle < 0)
        angle += 360;
    const int nearest = int(std::lround(angle / 30.0)) * 30;
    if (std::abs(angle - nearest) > 10)
        return 0;
    // An angle such as 355 rounds to 360, which is position 12 and becomes 0 here, just like an
    // angle of 3. Both then return 12.
    const int position = (nearest / 30) % 12;
    return position == 0 ? 12 : position;
}

void ClockWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().base());
    painter.drawEllipse(rect());
    // Hands and labels are placed relative to the centre from here on, so rotating the painter
    // turns a hand about the middle of the face.
    painter.translate(clockSize / 2.0, clockSize / 2.0);
    const int seconds = m_time.hour() * 3600 + m_time.minute() * 60 + m_time.second();
    const bool single = m_hands != Hands::All;
    int singleAngle = -1;
    // Draws one hand and, when it is the only one, records its angle for marking the matching
    // label below. That is why the hands must be drawn before the labels.
    const auto drawHand = [&](const Hand &hand, int snap) {
        // At 3:30:00 there are 12600 seconds, so the hour hand stands at 12600 / 120 = 105 degrees
        // and the minute hand at 1260 % 360 = 180.
        int angle = int(seconds / hand.secondsPerDegree) % 360;
        if (single) {
            // A lone hand points at its whole unit, not between two. The hour hand's 105 degrees
            // becomes 105 / 30 * 30 = 90, exactly on the 3, while minutes and seconds snap to 6
            // degrees each.
            angle = angle / snap * snap;
            singleAngle = angle;
        }
        painter.save();
        painter.rotate(angle);
        painter.setBrush(single ? palette().highlight() : palette().windowText());
        const QPolygon triangle(
            {QPoint(0, -hand.length), QPoint(hand.halfWidth, 8), QPoint(-hand.halfWidth, 8)});
        painter.drawPolygon(triangle);
        painter.restore();
    };
    if (m_hands == Hands::All || m_hands == Hands::Hour)
        drawHand(hourHand, 30);
    if (m_hands == Hands::All || m_hands == Hands::Minute)
        drawHand(minuteHand, 6);
    if (m_hands == Hands::All || m_hands == Hands::Second)
        drawHand(secondHand, 6);
    const bool fives = m_hands == Hands::Minute || m_hands == Hands::Second;
    for (int i = 1; i <= 12; ++i) {
        const double radians = 30.0 * i * pi / 180.0;
        const QPoint center(int(std::lround(faceRadius * std::sin(radians))),
                            int(std::lround(-faceRadius * std::cos(radians))));
        const QRect box(center.x() - labelBox / 2, center.y() - labelBox / 2, labelBox, labelBox);
        // Label 12 has 360 % 360 = 0, which matches a hand pointing straight up. A minute or
        // second hand between two labels, such as 7 minutes at 42 degrees, marks none. An
        // m_hovered of 0 matches nothing, as i starts at 1.
        const bool marked = single && (30 * i % 360 == singleAngle || i == m_hovered);
        painter.setPen(marked ? palette().color(QPalette::Highlight)
                              : palette().color(QPalette::WindowText));
        // For minutes and seconds, label 3 reads 15 and label 12 reads 00, from 60 % 60.
        const QString label = fives ? QStringLiteral("%1").arg(i * 5 % 60, 2, 10, QLatin1Char('0'))
                                    : QString::number(i);
        painter.drawText(box, Qt::AlignCenter, label);
    }
}

void ClockWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_hands == Hands::All)
        return;
    const int label = labelAt(event->pos());
    // Repaints only when the pointer reaches another label or leaves one, not on every move.
    if (label != m_hovered) {
        m_hovered = label;
        update();
    }
}

void ClockWidget::mousePressEvent(QMouseEvent *event)
{
    // With all hands shown there is no single element for a number to belong to, so clicks count
    // only while one hand is shown.
    if (m_hands == Hands::All || event->button() != Qt::LeftButton)
        return;
    const int label = labelAt(event->pos());
    if (label == 0)
        return;
    // Sends the value for the spin box, not the label: label 4 is 4 for hours but 20 for minutes
    // or seconds, and label 12 is 12 for hours but 0 otherwise.
    emit numClicked(m_hands == Hands::Hour ? label : (label == 12 ? 0 : label * 5));
}

// ---- TimeSpinBox and AmPmSpinBox ----

TimeSpinBox::TimeSpinBox(ClockWidget::Hands element, QWidget *parent)
    : QSpinBox(parent)
    , element(element)
{
    // Hours run on a 12-hour scale, with AM or PM held in a separate box. TimeDialog::timeObject
    // joins the two.
    if (element == ClockWidget::Hands::Hour)
        setRange(1, 12);
    else
        setRange(0, 59);
    // Stepping up from 59 goes to 0, and from 12 o'clock to 1. The neighbouring boxes are not
    // carried along.
    setWrapping(true);
    setAlignment(Qt::AlignRight);
}

QString TimeSpinBox::textFromValue(int value) const
{
    return element == ClockWidget::Hands::Hour
               ? QString::number(value)
               : QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

void TimeSpinBox::focusInEvent(QFocusEvent *event)
{
    QSpinBox::focusInEvent(event);
    emit focusChanged(true, element);
}

void TimeSpinBox::focusOutEvent(QFocusEvent *event)
{
    QSpinBox::focusOutEvent(event);
    emit focusChanged(false, element);
}

AmPmSpinBox::AmPmSpinBox(QWidget *parent)
    : QAbstractSpinBox(parent)
{
    lineEdit()->setText(QStringLiteral("AM"));
    // textEdited fires for typing only, so the setText in setPm does not call back into this
    // handler. A single typed letter is enough and is completed to AM or PM.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == QLatin1String("A") || upper == QLatin1String("AM"))
            setPm(false);
        else if (upper == QLatin1String("P") || upper == QLatin1String("PM"))
            setPm(true);
    });
}

void AmPmSpinBox::setPm(bool pm)
{
    const bool changed = pm != m_pm;
    m_pm = pm;
    // Written even when the value stays the same, so that a typed "p" still becomes "PM". The
    // signal below is sent only for a real change.
    lineEdit()->setText(pm ? QStringLiteral("PM") : QStringLiteral("AM"));
    if (changed)
        emit valueChanged();
}

void AmPmSpinBox::stepBy(int steps)
{
    // There are just two states, so an even number of steps ends where it began.
    if (steps % 2 != 0)
        setPm(!m_pm);
}

QValidator::State AmPmSpinBox::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    const QString upper = input.toUpper();
    if (upper == QLatin1String("AM") || upper == QLatin1String("PM"))
        return QValidator::Acceptable;
    // One letter or an empty line is allowed as a stage of typing. Anything else, such as a lone
    // "M", is refused.
    if (upper == QLatin1String("A") || upper == QLatin1String("P") || upper.isEmpty())
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

QSize AmPmSpinBox::sizeHint() const
{
    QSize size = QAbstractSpinBox::sizeHint();
    size.rwidth() += fontMetrics().horizontalAdvance(QStringLiteral("AM"));
    return size;
}

void AmPmSpinBox::focusInEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusInEvent(event);
    // With the text selected, typing one letter replaces it. Added to the old text, the letter
    // would make an entry such as "AMP", which validate refuses.
    selectAll();
}

void AmPmSpinBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    lineEdit()->deselect();
}

// ---- TimeDialog ----

TimeDialog::TimeDialog(bool addCalendar, QWidget *parent)
    : QDialog(parent, Qt::Popup)
    , m_hour(new TimeSpinBox(ClockWidget::Hands::Hour, this))
    , m_minute(new TimeSpinBox(ClockWidget::Hands::Minute, this))
    , m_second(new TimeSpinBox(ClockWidget::Hands::Second, this))
    , m_amPm(new AmPmSpinBox(this))
    , m_clock(new ClockWidget(this))
{
    auto *top = new QHBoxLayout(this);
    if (addCalendar) {
        m_calendar = makeCalendar(this);
        top->addWidget(m_calendar);
        // clicked reports only the user's picks, so setDateFromText can select a date without a
        // change being reported back to the editor.
        connect(m_calendar, &QCalendarWidget::clicked, this, &TimeDialog::contentsChanged);
    }
    auto *column = new QVBoxLayout;
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_hour);
    auto colon = [this] {
        auto *label = new QLabel(QStringLiteral(":"), this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        return label;
    };
    row->addWidget(colon());
    row->addWidget(m_minute);
    row->addWidget(colon());
    row->addWidget(m_second);
    row->addSpacing(4);
    row->addWidget(m_amPm);
    row->addStretch();
    column->addLayout(row);
    column->addWidget(m_clock, 0, Qt::AlignCenter);
    top->addLayout(column);
    for (TimeSpinBox *box : {m_hour, m_minute, m_second}) {
        // valueChanged fires for values set from code too. The clock follows in both cases, but
        // the change is passed on only when setTimeFromText is not loading.
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
            updateClock();
            if (!m_loading)
                emit contentsChanged();
        });
        // The focused box decides which hand the clock shows and which box a click on the clock
        // fills. When focus leaves, all hands return until another box takes it.
        connect(box, &TimeSpinBox::focusChanged, this, [this](bool in, ClockWidget::Hands element) {
            m_focused = in ? element : ClockWidget::Hands::All;
            updateClock();
        });
    }
    connect(m_amPm, &AmPmSpinBox::valueChanged, this, [this] {
        updateClock();
        if (!m_loading)
            emit contentsChanged();
    });
    connect(m_clock, &ClockWidget::numClicked, this, &TimeDialog::numClicked);
    if (m_calendar) {
        m_calendar->setFocus();
    } else {
        m_hour->setFocus();
        m_hour->selectAll();
    }
    updateClock();
}

// Loads a time such as "14:05:09.250" as 2, 5 and 9 with PM, the fraction being dropped. Text
// without a colon is ignored and leaves the boxes as they are; missing seconds count as 0.
void TimeDialog::setTimeFromText(const QString &isoTime)
{
    const QStringList parts = isoTime.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return;
    const int hour = parts[0].toInt();
    const int minute = parts[1].toInt();
    const int second = parts.value(2).section(QLatin1Char('.'), 0, 0).toInt();
    // The boxes are set one after another, and each reports its change. Without the flag, a mix of
    // new hour and old minute would be written into the editor's text.
    m_loading = true;
    // Hour 0 shows as 12 with AM, 12 as 12 with PM, and 15 as 3 with PM.
    m_hour->setValue(hour > 12 ? hour - 12 : (hour == 0 ? 12 : hour));
    m_minute->setValue(minute);
    m_second->setValue(second);
    m_amPm->setPm(hour >= 12);
    m_loading = false;
    updateClock();
}

void TimeDialog::setDateFromText(const QString &isoDate)
{
    const QDate date = QDate::fromString(isoDate, Qt::ISODate);
    // An unreadable date, or a dialog made without a calendar, leaves everything unchanged.
    if (m_calendar && date.isValid())
        m_calendar->setSelectedDate(date);
}

// Turns the 12-hour boxes back into a 24-hour time: 12 AM becomes 0, 12 PM stays 12 and 3 PM
// becomes 15.
QTime TimeDialog::timeObject() const
{
    int hour = m_hour->value();
    if (m_amPm->isPm() && hour < 12)
        hour += 12;
    else if (!m_amPm->isPm() && hour == 12)
        hour = 0;
    return QTime(hour, m_minute->value(), m_second->value());
}

void TimeDialog::updateClock()
{
    m_clock->setDisplay(timeObject(), m_focused);
}

// Puts a number clicked on the clock into the focused box. The box's own valueChanged then updates
// the clock and reports the change, so neither is done here.
void TimeDialog::numClicked(int number)
{
    TimeSpinBox *boxes[] = {m_hour, m_minute, m_second};
    for (TimeSpinBox *box : boxes) {
        if (box->element == m_focused) {
            box->setValue(number);
            box->selectAll();
        }
    }
}

// ---- DateEditor ----

DateEditor::DateEditor(QWidget *parent)
    : ComboEditor(parent)
{
    auto *today = new QAction(tr("Today's &Date"), this);
    connect(today, &QAction::triggered, this, &DateEditor::setNow);
    m_line->extraMenuActions.append(today);
}

void DateEditor::setNow()
{
    setDate(QDate::currentDate());
}

void DateEditor::setDate(const QDate &date)
{
    setEditText(editorTextOf(fieldRef, date.toString(Qt::ISODate)));
}

// The date in the edit line, or a null date when there is no field, the field refuses the text or
// the result is not an ISO date.
QDate DateEditor::editorDate() const
{
    if (!fieldRef)
        return QDate();
    const std::optional<QString> stored = fieldRef->storedText(currentText());
    return stored ? QDate::fromString(*stored, Qt::ISODate) : QDate();
}

void DateEditor::showPopup()
{
    if (!m_calendar) {
        // The calendar has no parent to delete it, so the connection to destroyed below ties its
        // life to this editor's.
        m_calendar = makeCalendar(nullptr);
        m_calendar->setWindowFlags(Qt::Popup);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &date) {
            setDate(date);
            hidePopup();
        });
        connect(this, &QObject::destroyed, m_calendar.data(), &QObject::deleteLater);
    }
    const QDate date = editorDate();
    // With no valid date in the text, the calendar keeps the selection it had.
    if (date.isValid())
        m_calendar->setSelectedDate(date);
    placePopup(m_calendar, this, 1);
}

void DateEditor::hidePopup()
{
    if (m_calendar)
        m_calendar->hide();
    ComboEditor::hidePopup();
}

bool DateEditor::hasOpenDialog() const
{
    return m_calendar && m_calendar->isVisible();
}

// ---- TimeEditor ----

TimeEditor::TimeEditor(bool withDate, QWidget *parent)
    : ComboEditor(parent)
    , m_withDate(withDate)
{
    auto *now = new QAction(tr("Set to &Now"), this);
    connect(now, &QAction::triggered, this, &TimeEditor::setNow);
    m_line->extraMenuActions.append(now);
}

void TimeEditor::setNow()
{
    // The date and the time come from one reading of the clock, so they agree even when midnight
    // passes during the call.
    const QDateTime now = QDateTime::currentDateTime();
    const QString iso = m_withDate ? now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                   : now.time().toString(QStringLiteral("HH:mm:ss.zzz"));
    setEditText(editorTextOf(fieldRef, iso));
}

void TimeEditor::showPopup()
{
    if (!m_dialog) {
        m_dialog = new TimeDialog(m_withDate, this);
        connect(m_dialog, &TimeDialog::contentsChanged, this, &TimeEditor::dialogChanged);
    }
    placePopup(m_dialog, this);
    const std::optional<QString> stored
        = fieldRef ? fieldRef->storedText(currentText()) : std::nullopt;
    // Text that is empty or refused by the field loads nothing, so the dialog keeps the values it
    // last held.
    if (stored && !stored->isEmpty()) {
        if (m_withDate) {
            // The first space parts date from time: "2024-03-05 14:30:00.000" gives "2024-03-05"
            // and "14:30:00.000".
            m_dialog->setDateFromText(stored->section(QLatin1Char(' '), 0, 0));
            m_dialog->setTimeFromText(stored->section(QLatin1Char(' '), 1));
        } else {
            m_dialog->setTimeFromText(*stored);
        }
    }
}

void TimeEditor::dialogChanged()
{
    // The dialog works in whole seconds, so a zero fraction is added to give the same form that
    // setNow uses.
    const QString time
        = m_dialog->timeObject().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(".000");
    // The calendar exists whenever m_withDate is set, as the dialog was created with the same
    // flag.
    const QString iso = m_withDate ? m_dialog->calendar()->selectedDate().toString(Qt::ISODate)
                                         + QLatin1Char(' ') + time
                                   : time;
    setEditText(editorTextOf(fieldRef, iso));
}

void TimeEditor::hidePopup()
{
    if (m_dialog)
        m_dialog->hide();
    ComboEditor::hidePopup();
}

bool TimeEditor::hasOpenDialog() const
{
    return m_dialog && m_dialog->isVisible();
}

// ---- ExtLinkEditor ----

ExtLinkEditor::ExtLinkEditor(QWidget *parent)
    : ComboEditor(parent)
{
    setAcceptDrops(true);
    auto *open = new QAction(tr("&Open Link"), this);
    auto *folder = new QAction(tr("Open &Folder"), this);
    connect(open, &QAction::triggered, this, &ExtLinkEditor::openLink);
    connect(folder, &QAction::triggered, this, &ExtLinkEditor::openFolder);
    m_line->extraMenuActions = {open, folder};
    // The actions are set afresh each time the menu is prepared, from the address then in the
    // line. Opening a folder makes sense only for local targets: no scheme, "file", or a drive
    // letter, as "c:/docs" parses with the scheme "c".
    connect(m_line, &LineEditor::contextMenuPrep, this, [this, open, folder] {
        const QString target = address();
        const QString scheme = QUrl(target).scheme();
        open->setEnabled(!target.isEmpty());
        // a one-letter scheme is a drive letter
        folder->setEnabled(
            !target.isEmpty()
            && (scheme.isEmpty() || scheme == QLatin1String("file") || scheme.size() == 1));
    });
}

QString ExtLinkEditor::defaultDir() const
{
    return OutputView::documentDirOf(window());
}

void ExtLinkEditor::showPopup()
{
    if (!m_dialog) {
        m_dialog = new ExtLinkDialog(true, defaultDir(), this);
        connect(m_dialog, &ExtLinkDialog::contentsChanged, this,
                [this] { setEditText(m_dialog->editorText()); });
    }
    placePopup(m_dialog, this);
    m_dialog->setFromEditor(currentText());
}

void ExtLinkEditor::hidePopup()
{
    if (m_dialog)
        m_dialog->hide();
    ComboEditor::hidePopup();
}

bool ExtLinkEditor::hasOpenDialog() const
{
    return m_dialog && m_dialog->isVisible();
}

// The address part of the editor text, or the whole text when it does not split into address and
// name. Surrounding spaces are removed.
QString ExtLinkEditor::address() const
{
    const QString text = currentText();
    const auto parts = ExternalLinkField::splitEditorText(text);
    return (parts ? parts->first : text).trimmed();
}

void ExtLinkEditor::openLink()
{
    const QString target = address();
    if (!target.isEmpty())
        OutputView::openExternalLink(this, target, defaultDir());
}

void ExtLinkEditor::openFolder()
{
    const QString target = address();
    const QUrl url(target);
    // Applies the same test as the menu, so a web address or an empty line does nothing here.
    if (target.isEmpty()
        || (!url.scheme().isEmpty() && url.scheme() != QLatin1String("file")
            && url.scheme().size() > 1))
        return;
    QString path = url.scheme() == QLatin1String("file") ? url.toLocalFile() : target;
    // Relative paths start at the document's folder, not at the program's working directory.
    if (QFileInfo(path).isRelative())
        path = QDir(defaultDir()).absoluteFilePath(path);
    // absolutePath leaves out the last part of the path, so "/docs/a/b.txt" opens "/docs/a".
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

// ---- PictureLinkDialog ----

namespace {
constexpr int thumbWidth = 250;
constexpr int thumbHeight = 100;
} // namespace

PictureLinkDialog::PictureLinkDialog(bool popupDialog, const QString &defaultDir, QWidget *parent)
    : QDialog(parent, popupDialog ? Qt::Popup : Qt::Dialog)
    , m_defaultDir(defaultDir)
    , m_picture(new QLabel(this))
    , m_address(new QLineEdit(this))
    , m_absolute(new QRadioButton(tr("Absolute"), this))
    , m_relative(new QRadioButton(tr("Relative"), this))
{
    setWindowTitle(tr("Picture Link"));
    setMinimumWidth(thumbWidth);
    auto *top = new QVBoxLayout(this);
    top->setSpacing(1);
    m_picture->setAlignment(Qt::AlignCenter);
    top->addWidget(m_picture);
    top->addSpacing(8);
    auto *browse = new QPushButton(tr("&Browse for File"), this);
    top->addWidget(browse);
    top->addSpacing(8);
    top->addWidget(new QLabel(tr("File Path Type"), this));
    auto *types = new QHBoxLayout;
    types->addWidget(m_absolute);
    types->addWidget(m_relative);
    top->addLayout(types);
    m_absolute->setChecked(true);
    top->addSpacing(8);
    top->addWidget(new QLabel(tr("Address"), this));
    top->addWidget(m_address);
    // As a popup the dialog has no buttons, since each change is reported at once through
    // contentsChanged. Only the standalone form is accepted or cancelled.
    if (!popupDialog) {
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        auto *ok = new QPushButton(tr("&OK"), this);
        auto *cancel = new QPushButton(tr("&Cancel"), this);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        top->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    m_address->setFocus();
    connect(browse, &QPushButton::clicked, this, &PictureLinkDialog::browse);
    // clicked comes from the user only. Buttons checked from code, as in setAddress, do not
    // convert the address.
    connect(m_absolute, &QRadioButton::clicked, this, [this] { pathTypeClicked(false); });
    connect(m_relative, &QRadioButton::clicked, this, [this] { pathTypeClicked(true); });
    // Typing moves the path type to match the text, while an emptied line leaves it as it was.
    // setText does not trigger this handler, so code that sets the address updates the thumbnail
    // itself.
    connect(m_address, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!text.isEmpty())
            (LinkAddress::isRelative(text) ? m_relative : m_absolute)->setChecked(true);
        updateThumbnail();
        emit contentsChanged();
    });
    updateThumbnail();
}

// Loads an address without emitting contentsChanged, so filling the dialog does not write back to
// the editor. An empty address selects Absolute.
void PictureLinkDialog::setAddress(const QString &address)
{
    (!address.isEmpty() && LinkAddress::isRelative(address) ? m_relative : m_absolute)
        ->setChecked(true);
    m_address->setText(address);
    updateThumbnail();
}

QString PictureLinkDialog::address() const
{
    return m_address->text().trimmed();
}

// Reads a picture scaled to fit the given size, keeping its proportions. The result is a null
// image when the size cannot be read beforehand, the picture is too large to decode or decoding
// fails.
QImage PictureLinkDialog::boundedPicture(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    // The size is asked for before decoding, so an oversized picture can be turned down before
    // memory is taken for its pixels.
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty())
        return QImage();
    // Widened before multiplying, because 50000 by 50000 is 2500000000 and would overflow a 32-bit
    // int.
    const qint64 pixels = qint64(full.width()) * full.height();
    if (pixels > OutputView::maxPicturePixels) {
        // only JPEG decodes straight to a smaller size; others would hold every pixel
        if (reader.format() != "jpeg")
            return QImage();
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (image.isNull())
        return image;
    // Fits small pictures too, by enlarging them: 50 by 50 in a box of 250 by 100 becomes 100 by
    // 100.
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void PictureLinkDialog::updateThumbnail()
{
    QString path = address();
    if (!path.isEmpty())
        path = LinkAddress::toAbsolute(path, m_defaultDir, false);
    m_thumbnail = path.isEmpty() ? QImage() : boundedPicture(path, QSize(thumbWidth, thumbHeight));
    // A blank of the full thumbnail size stands in for an empty address or an unreadable picture,
    // so the dialog keeps room for it.
    if (m_thumbnail.isNull()) {
        QImage blank(thumbWidth, thumbHeight, QImage::Format_RGB32);
        blank.fill(Qt::white);
        m_picture->setPixmap(QPixmap::fromImage(blank));
    } else {
        m_picture->setPixmap(QPixmap::fromImage(m_thumbnail));
    }
}

// Rewrites the present address in the chosen form. The new text arrives through setText, which
// does not count as typing, so the thumbnail and the signal are handled here.
void PictureLinkDialog::pathTypeClicked(bool relative)
{
    const QString text = address();
    if (!text.isEmpty())
        m_address->setText(relative ? LinkAddress::toRelative(text, m_defaultDir)
                                    : LinkAddress::toAbsolute(text, m_defaultDir, false));
    updateThumbnail();
    emit contentsChanged();
}

void PictureLinkDialog::browse()
{
    QString start = m_defaultDir;
    const QString current = address();
    if (!current.isEmpty()) {
        const QString path = LinkAddress::toAbsolute(current, m_defaultDir, false);
        // A picture that still exists is the starting point of the file dialog; otherwise browsing
        // starts in the default folder.
        if (QFileInfo::exists(path))
            start = path;
    }
    QString chosen = QFileDialog::getOpenFileName(this, tr("Quarrix - Picture File"), start,
                                                  globalref::fileFilter(QStringLiteral("all")));
    if (!chosen.isEmpty()) {
        if (m_relative->isChecked())
            chosen = LinkAddress::toRelative(chosen, m_defaultDir);
        m_address->setText(chosen);
    }
    updateThumbnail();
    // Brings the dialog back if opening the file dialog closed it, as can happen to a popup. This
    // part runs after a cancelled choice too, with the address unchanged.
    show();
    emit contentsChanged();
}

// ---- PictureLinkEditor ----

PictureLinkEditor::PictureLinkEditor(QWidget *parent)
    : ComboEditor(parent)
{
    auto *open = new QAction(tr("&Open Picture"), this);
    connect(open, &QAction::triggered, this, &PictureLinkEditor::openPicture);
    m_line->extraMenuActions.append(open);
    connect(m_line, &LineEditor::contextMenuPrep, this,
            [this, open] { open->setEnabled(!currentText().trimmed().isEmpty()); });
}

void PictureLinkEditor::showPopup()
{
    if (!m_dialog) {
        m_dialog = new PictureLinkDialog(true, OutputView::documentDirOf(window()), this);
        connect(m_dialog, &PictureLinkDialog::contentsChanged, this,
                [this] { setEditText(m_dialog->address()); });
    }
    placePopup(m_dialog, this);
    m_dialog->setAddress(currentText().trimmed());
}

void PictureLinkEditor::hidePopup()
{
    if (m_dialog)
        m_dialog->hide();
    ComboEditor::hidePopup();
}

bool PictureLinkEditor::hasOpenDialog() const
{
    return m_dialog && m_dialog->isVisible();
}

void PictureLinkEditor::openPicture()
{
    const QString address = currentText().trimmed();
    if (!address.isEmpty())
        OutputView::openExternalLink(this, address, OutputView::documentDirOf(window()));
}

// ---- PartialLineEditor ----

PartialLineEditor::PartialLineEditor(QWidget *parent)
    : LineEditor(parent, true)
{}

// Keeps the selection and the cursor out of the text before protectedEnd. With protectedEnd at 9,
// a selection from 4 to 15 shrinks to 9 to 15, one from 2 to 6 is dropped with the cursor put at
// 9, and one from 10 to 12 stays.
void PartialLineEditor::correctSelection()
{
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int end = start + int(selectedText().size());
        if (end <= protectedEnd) {
            deselect();
            setCursorPosition(protectedEnd);
        } else if (start < protectedEnd) {
            // cut back to the editable part, the end staying where the cursor is
            const bool cursorAtEnd = cursorPosition() == end;
            // setSelection leaves the cursor at the end of the length given, so a negative length
            // selects backwards and leaves the cursor at protectedEnd. Extending the selection
            // with Shift then goes on from the right side.
            if (cursorAtEnd)
                setSelection(protectedEnd, end - protectedEnd);
            else
                setSelection(end, protectedEnd - end);
        }
    } else if (cursorPosition() < protectedEnd) {
        setCursorPosition(protectedEnd);
    }
}

void PartialLineEditor::selectEditable()
{
    setSelection(protectedEnd, int(text().size()) - protectedEnd);
}

void PartialLineEditor::setCursorPoint(const QPoint &globalPoint)
{
    LineEditor::setCursorPoint(globalPoint);
    correctSelection();
}

void PartialLineEditor::keyPressEvent(QKeyEvent *event)
{
    // Handled before the base class, whose select all would take in the protected part as well.
    if (event->matches(QKeySequence::SelectAll)) {
        selectEditable();
        return;
    }
    // Backspace at the boundary would delete a protected character. With a selection it goes
    // through, as correctSelection has kept the selection in the editable part.
    if (event->key() == Qt::Key_Backspace && !hasSelectedText() && cursorPosition() <= protectedEnd)
        return;
    LineEditor::keyPressEvent(event);
    // These keys can carry the cursor or a selection into the protected part, so it is pulled back
    // after the base class has moved it.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Home)
        correctSelection();
}

void PartialLineEditor::mouseReleaseEvent(QMouseEvent *event)
{
    LineEditor::mouseReleaseEvent(event);
    correctSelection();
}

// ---- IntLinkEditor ----

IntLinkEditor::IntLinkEditor(QWidget *parent)
    : ComboEditor(parent)
    , m_partial(new PartialLineEditor(this))
{
    setLineEdit(m_partial); // the combo's own line goes
    // The combo deletes the line edit it replaces, so m_line must point to the new one before
    // anything uses it again.
    m_line = m_partial;
    auto *go = new QAction(tr("&Go to Target"), this);
    auto *clear = new QAction(tr("Clear &Link"), this);
    connect(go, &QAction::triggered, this, &IntLinkEditor::goToTarget);
    connect(clear, &QAction::triggered, this, &IntLinkEditor::clearLink);
    m_partial->extraMenuActions = {go, clear};
    connect(m_partial, &LineEditor::contextMenuPrep, this,
            [this, go] { go->setEnabled(!m_address.isEmpty()); });
}

void IntLinkEditor::setContents(const QString &text)
{
    ComboEditor::setContents(text);
    // Cleared before the early return, so a field without a link does not keep the address of the
    // one loaded before.
    m_address.clear();
    m_partial->protectedEnd = 0;
    if (text.isEmpty() || !fieldRef || !nodeRef)
        return;
    // The target's id comes from the node's stored data, because the displayed text holds only the
    // title and the name. Leading # signs are removed, leaving the bare id.
    if (const auto link = ExternalLinkField::addressAndName(nodeRef->data.value(fieldRef->name))) {
        QString target = link->first;
        while (target.startsWith(QLatin1Char('#')))
            target.remove(0, 1);
        m_address = target;
    }
    // Everything before the last bracket is protected, so only the name can be edited. In "LinkTo:
    // Home [Start]" the space is at 12, which makes protectedEnd 13, the index of the bracket.
    const int bracket = int(text.lastIndexOf(QLatin1String(" [")));
    if (bracket >= 0 && text.endsWith(QLatin1Char(']')))
        m_partial->protectedEnd = bracket + 1;
}

// Builds the value from the hidden address and the name in the last pair of brackets. With the
// address "n1", "LinkTo: Home [ Start ]" gives "n1 [Start]"; without brackets the name is empty.
// When no address is set, the plain text is returned.
QString IntLinkEditor::contents() const
{
    const QString text = currentText();
    if (m_address.isEmpty())
        return text;
    const int open = int(text.lastIndexOf(QLatin1Char('[')));
    const int close = int(text.lastIndexOf(QLatin1Char(']')));
    const QString name
        = open >= 0 && close > open ? text.mid(open + 1, close - open - 1).trimmed() : QString();
    return m_address + QLatin1String(" [") + name + QLatin1Char(']');
}

void IntLinkEditor::setLinkFromNode(TreeNode *node)
{
    if (!node)
        return;
    // Hiding the hint also ends the link selection mode, now that a target has been picked.
    hidePopup();
    const QString text = currentText();
    const int open = int(text.lastIndexOf(QLatin1Char('[')));
    const int close = int(text.lastIndexOf(QLatin1Char(']')));
    QString name
        = open >= 0 && close > open ? text.mid(open + 1, close - open - 1).trimmed() : QString();
    // A name already in the brackets survives a change of target. Only an empty one is replaced by
    // the new node's title.
    if (name.isEmpty())
        name = node->title();
    // The address and protectedEnd are set before the text, because setEditText signals a change
    // and contents() reads the address.
    m_address = node->uId;
    const QString title = node->title();
    // The 9 covers "LinkTo: " and the space before the bracket. For the title "Home" this is 4 + 9
    // = 13, the same place that setContents finds.
    m_partial->protectedEnd = int(title.size()) + 9;
    setEditText(tr("LinkTo: {0} [{1}]")
                    .replace(QLatin1String("{0}"), title)
                    .replace(QLatin1String("{1}"), name));
}

void IntLinkEditor::showPopup()
{
    if (!m_hint) {
        m_hint = new QDialog(this, Qt::Popup | Qt::FramelessWindowHint);
        auto *layout = new QVBoxLayout(m_hint);
        layout->addWidget(new QLabel(tr("(Click link target in tree)"), m_hint));
    }
    placePopup(m_hint, this);
    // The hint itself picks nothing. This signal announces that a click in the tree should now
    // choose the target.
    emit signals_.inLinkSelectMode(true);
}

void IntLinkEditor::hidePopup()
{
    // The end of the mode is signalled only if the hint was showing, so a hidePopup without it
    // sends nothing.
    if (m_hint && m_hint->isVisible()) {
        m_hint->hide();
        emit signals_.inLinkSelectMode(false);
    }
    ComboEditor::hidePopup();
}

bool IntLinkEditor::hasOpenDialog() const
{
    return m_hint && m_hint->isVisible();
}

void IntLinkEditor::goToTarget()
{
    if (!m_address.isEmpty())
        emit signals_.goToNode(m_address);
}

void IntLinkEditor::clearLink()
{
    // Cleared before the text, so that contents() already returns plain text when setEditText
    // signals the change.
    m_address.clear();
    m_partial->protectedEnd = 0;
    setEditText(QString());
}
