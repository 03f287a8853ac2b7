// The main window: its controls with their layout, texts and settings, the binding of their
// events, and the start-up sequence.
#include "app/u_morvane.h"

#include "app/messagebar.h"

#include "casestore/caselocation.h"
#include "play/hint.h"
#include "play/history.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/combobox.h"
#include "toolkit/handlers.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/scaling.h"
#include "toolkit/sessionbus.h"
#include "toolkit/shape.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"
#include "toolkit/waiting.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>

namespace {

// One memo line per source line.
// clang-format off
const QStringList kMemo1Lines = {
    "Morvane puts a twist on the classic Eight Queens problem: place eight queens on",
    "an 8x8 chessboard so that no queen threatens another, a queen moving any number",
    "of squares vertically, horizontally or diagonally.",
    "",
    "The program uses the same efficient backtracking algorithm that a classic",
    "computer-science textbook gives for that problem, and finds solutions very rapidly.",
    "The rules: N stars are placed in an NxN grid that is divided into N sections, so",
    "that there is exactly one star in each section, no two stars share a row or a",
    "column, and no star is diagonally adjacent to another.",
    "",
    "The default case is in the style of a page of a puzzle calendar. Sections are shown",
    "by giving the cells of each section a colour of their own. You may design your own",
    "sectioned grid of any size from 2x2 up to 10x10 by selecting N different colours",
    "from the column at the lower right of the window. The \"Find all solutions\" button",
    "looks for solutions. There may be zero, one or many; a single solution is the",
    "preferred arrangement.",
    "",
    "",
};

const QStringList kMemo2Lines = {
    "CREATE.MODIFY CASES",
    "Select a color from the ",
    "column at right, then ",
    "click cells on the board to ",
    "apply that color. ",
    "",
    "Change grid size for a ",
    "new case by using the ",
    "\"Number of stars\" spin ",
    "edit above.  Valid range ",
    "is 2 to 10. (No solutions ",
    "smaller than 5x5?) .",
};

const QStringList kMemo3Lines = {
    "Click button above for solutions:",
    "",
    "Each entry below shows row ",
    "number of the Star for each ",
    "column. (0 means row 10).",
    "",
    "Click a solution to view it on the ",
    "board.",
};

const QStringList kMemo4Lines = {
    "RIGHT CLICK or SHIFT CLICK to ",
    "Add/Remove Stars.  Program will check ",
    "your \"solution\" when N stars have been ",
    "entered.",
};
// clang-format on

const QString kCreditLine =
    QStringLiteral("Morvane is free software, written in C++ with Qt. Enjoy the puzzles!");

QPlainTextEdit* makeMemo(QWidget* parent, const QStringList& lines, const QColor& background,
                         const toolkit::Scaling& scale)
{
    auto* memo = new QPlainTextEdit(parent);
    // A thin margin, scaled with the text, so the lines that fill a memo at one density still
    // fit at another.
    memo->document()->setDocumentMargin(scale(2));
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setTabChangesFocus(true);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Base, background);
    memo->setPalette(pal);
    return memo;
}

// Whether the memo's text, in `font`, fits the memo as the design lays it out at 144 pixels per
// inch: every line on one line of the memo, and, where the memo cannot scroll, every line in
// view with the page's margins. Measured with the layout the memo itself uses: each line's
// height includes the font's leading and is rounded up, so at small sizes the lines come out
// relatively taller than at the design's.
bool memoTextFits(const QPlainTextEdit* memo, const QFont& font)
{
    const qreal margin = memo->document()->documentMargin();
    const bool scrolls = memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    const int scrollBar =
        scrolls ? memo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, memo) : 0;
    const qreal width = memo->width() - 2 * memo->frameWidth() - scrollBar - 2 * margin;
    QTextOption option = memo->document()->defaultTextOption();
    option.setWrapMode(memo->wordWrapMode());
    qreal height = 2 * margin;
    for (const QString& text : memo->toPlainText().split(QLatin1Char('\n'))) {
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            height += line.height();
            ++lines;
        }
        layout.endLayout();
        if (lines > 1)
            return false;
    }
    return scrolls || height <= memo->height() - 2 * memo->frameWidth();
}

// The memo's font at the scaled size, or, where the text would not fit at that size, the
// largest smaller one at which it does; a pixel or two at most, on small displays.
void fitMemoFont(QPlainTextEdit* memo, QFont font)
{
    const int scaled = font.pixelSize();
    while (font.pixelSize() > std::max(1, scaled - 2) && !memoTextFits(memo, font))
        font.setPixelSize(font.pixelSize() - 1);
    memo->setFont(font);
}

} // namespace

Tflist::Tflist(QWidget* parent, const QString& caseFile)
    : QWidget(parent), m_caseFileArgument(caseFile)
{
    History = std::make_unique<BoardHistory>();
    CreateControls();
    BindEvents();
    SetUpAccessibility();
    // The creation handler's failures are reported, and the window still opens.
    toolkit::RunHandler([this] { FormCreate(this); });
}

Tflist::~Tflist()
{
    // The controls outlive this body: nothing they raise as they go (the focus leaving the
    // board, a spin edit taking its text, a repaint) may reach a form that is half gone.
    toolkit::DetachControls(this);
}

void Tflist::CreateControls()
{
    const toolkit::Scaling scale(toolkit::DisplayDpi());
    const auto place = [&](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(scale.Rect(left, top, width, height));
    };

    setWindowTitle(QStringLiteral("Morvane, Version 2.0"));
    setFont(scale.Font(20));
    // Qt's accessibility bridge connects to the session bus at the first text below and waits
    // for it; connecting now, the wait overlaps the loading of the window's fonts (the font
    // configuration and the font list are read at the first font used, each size then loads).
    m_sessionBus = toolkit::ConnectSessionBus();
    for (const int height : {20, 22, 24})
        for (const bool bold : {false, true})
            QFontMetrics(scale.Font(height, bold)).height();
    setAutoFillBackground(true);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    place(Panel1, 0, 0, 1274, 859);

    Label2 = new toolkit::Label(Panel1);
    Label2->setFont(scale.Font(22));
    Label2->setWordWrap(true);
    place(Label2, 892, 343, 237, 25);
    Label2->AutoSize = true;
    Label2->SetCaption(QStringLiteral("Number of stars to place"));

    CaseLbl = new toolkit::Label(Panel1);
    CaseLbl->setFont(scale.Font(22, true));
    place(CaseLbl, 49, 1, 52, 26);
    CaseLbl->AutoSize = true;
    CaseLbl->SetCaption(QStringLiteral("Case"));

    CurrentColor = new toolkit::Shape(Panel1);
    place(CurrentColor, 1043, 388, 39, 38);
    CurrentColor->Tag = -1; // no palette row chosen yet

    TitleLbl = new toolkit::Label(Panel1);
    TitleLbl->setFont(scale.Font(22, true));
    TitleLbl->setWordWrap(true);
    TitleLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(TitleLbl, 49, 38, 350, 51);
    TitleLbl->SetCaption(QStringLiteral("Title:"));

    Label1 = new toolkit::Label(Panel1);
    Label1->setFont(scale.Font(22, true));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(Label1, 51, 636, 330, 76);
    Label1->SetCaption(QStringLiteral(
        "LOAD A CASE: Use dropdown list below, click a case to select and load it."));

    // Never seen on the form (Memo4 covers it); it is the source of the board's star.
    StarImage = new toolkit::Image(Panel1);
    place(StarImage, 780, 397, 39, 39);
    StarImage->SetPicture(toolkit::ReadBmp(QStringLiteral(":/star.bmp")));
    setWindowIcon(QIcon(QPixmap::fromImage(StarImage->Picture())));

    Label3 = new toolkit::Label(Panel1);
    place(Label3, 876, 399, 154, 23);
    Label3->AutoSize = true;
    Label3->SetCaption(QStringLiteral("Current Tile Color"));

    WirthBtn = new toolkit::Button(QStringLiteral("FIND ALL SOLUTIONS"), Panel1);
    WirthBtn->setFont(scale.Font(22, true));
    place(WirthBtn, 54, 91, 343, 37);

    ListBox1 = new toolkit::ListBox(Panel1);
    place(ListBox1, 51, 366, 299, 207);
    ListBox1->SetItemHeight(scale(23));
    ListBox1->setToolTip(QStringLiteral("Click a solution to view it"));

    StringGrid2 = new toolkit::StringGrid(Panel1);
    StringGrid2->setFont(scale.Font(22, true));
    StringGrid2->SetBorder(toolkit::StringGrid::BorderStyle::bsNone);
    StringGrid2->DefaultDrawing = false;
    StringGrid2->SetCellScale(scale.Ratio());
    StringGrid2->SetColCount(10);
    StringGrid2->SetRowCount(10);
    place(StringGrid2, 390, 477, 403, 339);

    Memo1 = makeMemo(Panel1, kMemo1Lines, QColor(255, 255, 234), scale);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(Memo1, 426, 44, 827, 289);
    fitMemoFont(Memo1, scale.Font(20));

    StarCountSpin = new toolkit::SpinEdit(Panel1);
    StarCountSpin->setFont(scale.Font(24));
    StarCountSpin->setRange(1, 10);
    StarCountSpin->setSingleStep(1);
    StarCountSpin->SetValue(1);
    place(StarCountSpin, 1146, 335, 59, 38);

    SaveBtn = new toolkit::Button(QStringLiteral("SAVE CASE AS..."), Panel1);
    SaveBtn->setFont(scale.Font(22, true));
    place(SaveBtn, 51, 773, 291, 31);

    ColorGrid = new toolkit::StringGrid(Panel1);
    ColorGrid->SetBorder(toolkit::StringGrid::BorderStyle::bsSingle);
    ColorGrid->DefaultDrawing = true;
    ColorGrid->SetCellScale(scale.Ratio());
    ColorGrid->SetColCount(1);
    ColorGrid->SetRowCount(10);
    place(ColorGrid, 1165, 439, 49, 342);

    Memo2 = makeMemo(Panel1, kMemo2Lines, QColor(192, 220, 192), scale);
    {
        QPalette pal = Memo2->palette();
        pal.setColor(QPalette::Text, Qt::black);
        Memo2->setPalette(pal);
    }
    place(Memo2, 875, 444, 273, 364);
    fitMemoFont(Memo2, scale.Font(20, true));

    CaseInBox = new toolkit::ComboBox(Panel1);
    CaseInBox->setItemDelegate(new toolkit::ItemHeightDelegate(scale(23), CaseInBox));
    place(CaseInBox, 51, 722, 282, 31);

    Memo3 = makeMemo(Panel1, kMemo3Lines, QColor(166, 202, 240), scale);
    place(Memo3, 57, 135, 350, 214);
    fitMemoFont(Memo3, scale.Font(22));

    Memo4 = makeMemo(Panel1, kMemo4Lines, QColor(255, 128, 64), scale);
    place(Memo4, 387, 353, 450, 112);
    fitMemoFont(Memo4, scale.Font(22));

    MsgBar = new toolkit::Label(Panel1);
    MsgBar->setFont(scale.Font(22));
    MsgBar->SetFontColor(kBarWarning);
    MsgBar->setCursor(Qt::PointingHandCursor);
    place(MsgBar, 16, 811, 1153, 29);
    MsgBar->AutoSize = true;
    // A text wider than the window keeps the bar's left margin on the right too, and may take
    // two lines down to the panel's edge (the credit line lies below the panel). Its font
    // shrinks to 16 of the bar's 22 design pixels, but never below 13 pixels, which a desktop
    // screen of 96 ppi would otherwise get (11): there a long text takes two lines sooner.
    constexpr int kSmallestReadable = 13;
    MsgBar->SetRoom(QRect(MsgBar->pos(), QPoint(Panel1->width() - MsgBar->x() - 1,
                                                Panel1->contentsRect().bottom())),
                    std::max(kSmallestReadable, scale.Font(16).pixelSize()));
    MsgBar->SetCaption(QStringLiteral("Message Area"));

    ResettBtn = new toolkit::Button(QStringLiteral("Clear Stars"), Panel1);
    ResettBtn->setFont(scale.Font(22, true));
    place(ResettBtn, 51, 588, 301, 30);

    StaticText2 = new toolkit::Label(this);
    StaticText2->setFont(scale.Font(22, true, true));
    StaticText2->SetFontColor(QColor(0, 0, 255));
    StaticText2->setAlignment(Qt::AlignCenter);
    StaticText2->setCursor(Qt::PointingHandCursor);
    place(StaticText2, 0, 859, 1274, 30);
    StaticText2->SetCaption(kCreditLine);

    // Only these take the focus, in this order; labels and static texts take none.
    const QList<QWidget*> tabOrder = {WirthBtn,      ListBox1, StringGrid2, Memo1,
                                      StarCountSpin, SaveBtn,  ColorGrid,   Memo2,
                                      CaseInBox,     Memo3,    Memo4,       ResettBtn};
    for (QWidget* w : tabOrder)
        w->setFocusPolicy(Qt::StrongFocus);
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The window sizes itself to its contents: the panel and the credit line below it.
    setFixedSize(Panel1->width(), StaticText2->geometry().bottom() + 1);
}

void Tflist::BindEvents()
{
    using toolkit::RunHandler;
    // Every handler runs the way the message loop runs it: a failure goes to the default handler.
    connect(WirthBtn, &QPushButton::clicked, this,
            [this] { RunHandler([this] { WirthBtnClick(WirthBtn); }); });
    ListBox1->OnClick = [this] { RunHandler([this] { ListBox1Click(ListBox1); }); };
    StringGrid2->OnDrawCell = [this](toolkit::StringGrid& grid, int col, int row, const QRect& rect,
                                     toolkit::StringGrid::DrawState) {
        StringGrid2DrawCell(grid, col, row, rect);
    };
    StringGrid2->OnExit = [this] { RunHandler([this] { StringGrid2Exit(StringGrid2); }); };
    StringGrid2->OnMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                    int y) {
        // Each paint or toggle is a step that Ctrl+Z undoes.
        RunHandler(
            [&] { RecordStep([&] { StringGrid2MouseUp(StringGrid2, button, shift, x, y); }); });
    };
    StarCountSpin->OnChange = [this] { CountChange(StarCountSpin); };
    connect(SaveBtn, &QPushButton::clicked, this,
            [this] { RunHandler([this] { SaveBtnClick(SaveBtn); }); });
    ColorGrid->OnClick = [this] { RunHandler([this] { ColorGridClick(ColorGrid); }); };
    ColorGrid->OnDrawCell = [this](toolkit::StringGrid& grid, int col, int row, const QRect& rect,
                                   toolkit::StringGrid::DrawState) {
        ColorGridDrawCell(grid, col, row, rect);
    };
    // Raised for the user's picks only, never for a selection the program makes.
    connect(CaseInBox, &QComboBox::activated, this,
            [this] { RunHandler([this] { CaseInBoxClick(CaseInBox); }); });
    connect(ResettBtn, &QPushButton::clicked, this,
            [this] { RunHandler([this] { ResetBtnClick(ResettBtn); }); });
    BindKeys();
}

void Tflist::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Centred on the desktop when first shown: the frame, not just the client area. The frame's
    // position is also handed to the native window, so that a window system which keeps client
    // areas on screen does not shift a window larger than the screen off centre.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
        if (QWindow* native = windowHandle())
            native->setFramePosition(frame.topLeft());
    }
}

void Tflist::FormCreate(QObject* /*Sender*/)
{
    AppDir = QFileInfo(toolkit::ExeName()).absolutePath() + QLatin1Char('/');
    // One file for the whole run: the one the command line names, else the usual place, which
    // on an installed copy's first start is created from the shipped cases.
    CaseFile = m_caseFileArgument.isEmpty() ? casestore::CaseFilePath(AppDir)
                                            : QFileInfo(m_caseFileArgument).absoluteFilePath();
    CaseName = QStringLiteral("Default");
    StartingUp = true;
    LoadCase(CaseName);
    LoadCaseList();
    ManualMode = false;
}

void Tflist::ShowNeutral(const QString& text)
{
    MsgBar->SetFontColor(palette().color(QPalette::WindowText));
    MsgBar->SetFontBold(false);
    MsgBar->SetCaption(text);
}

toolkit::Waiting Tflist::ShownWait(const QString& Why)
{
    const QString before = MsgBar->Caption();
    const QColor colour = MsgBar->FontColor();
    const bool bold = MsgBar->FontBold();
    return toolkit::Waiting([this, Why] { ShowNeutral(Why); },
                            [this, Why, before, colour, bold] {
                                if (MsgBar->Caption() != Why)
                                    return;
                                MsgBar->SetFontColor(colour);
                                MsgBar->SetFontBold(bold);
                                MsgBar->SetCaption(before);
                            });
}
