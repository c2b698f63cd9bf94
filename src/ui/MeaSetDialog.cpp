#include "MeaSetDialog.h"

#include "DialogHost.h"

#include <Conversion.h>
#include <MainState.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

constexpr int kModeHardness = 0;
constexpr int kModeStrength = 1;
constexpr int kMaxImpacts = 32;

QString fromTable(std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QLabel *placeLabel(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->adjustSize();
    label->move(x, y);
    return label;
}

QComboBox *placeList(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(geometry);
    return list;
}

QPushButton *placeButton(QWidget *parent, const char *name, const QString &text,
                         const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A stored code selects its entry when the list has one, else the first entry.
void selectOrFirst(QComboBox *list, int position)
{
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : 0);
}

} // namespace

TfrmMeaSet::TfrmMeaSet(MainState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmMeaSet"));
    setWindowTitle(tr("Test conditions"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(357, 179);

    m_rgMode = new QGroupBox(tr("Test mode"), this);
    m_rgMode->setObjectName(QStringLiteral("rgMode"));
    m_rgMode->setGeometry(15, 15, 156, 41);
    m_rbHardness = new QRadioButton(tr("Hardness"), m_rgMode);
    m_rbHardness->setObjectName(QStringLiteral("rbHardness"));
    m_rbHardness->setGeometry(8, 17, 70, 20);
    m_rbIntensity = new QRadioButton(tr("Intensity"), m_rgMode);
    m_rbIntensity->setObjectName(QStringLiteral("rbIntensity"));
    m_rbIntensity->setGeometry(80, 17, 72, 20);
    m_modeButtons = new QButtonGroup(this);
    m_modeButtons->setObjectName(QStringLiteral("rgModeButtons"));
    m_modeButtons->addButton(m_rbHardness, kModeHardness);
    m_modeButtons->addButton(m_rbIntensity, kModeStrength);

    m_label4 = placeLabel(this, "Label4", tr("Impact Dir:"), 15, 90);
    m_cbDir = placeList(this, "cbDir", QRect(70, 87, 106, 19));
    m_cbDir->setMaxVisibleItems(8);
    m_label2 = placeLabel(this, "Label2", tr("Average:"), 195, 90);
    m_cbNum = placeList(this, "cbNum", QRect(280, 87, 56, 19));
    for (int n = 1; n <= kMaxImpacts; ++n)
        m_cbNum->addItem(QString::number(n));
    m_label3 = placeLabel(this, "Label3", tr("Material:"), 15, 135);
    m_cbMat = placeList(this, "cbMat", QRect(70, 132, 106, 19));
    m_label1 = placeLabel(this, "Label1", tr("Hardness system:"), 195, 135);
    m_cbHard = placeList(this, "cbHard", QRect(280, 132, 56, 19));
    m_btnOK = placeButton(this, "btnOK", tr("OK"), QRect(200, 25, 60, 22));
    m_btnCancel = placeButton(this, "btnCancel", tr("Cancel"), QRect(280, 25, 60, 22));

    setTabOrder(m_rbHardness, m_rbIntensity);
    setTabOrder(m_rbIntensity, m_cbDir);
    setTabOrder(m_cbDir, m_cbNum);
    setTabOrder(m_cbNum, m_cbMat);
    setTabOrder(m_cbMat, m_cbHard);
    setTabOrder(m_cbHard, m_btnOK);
    setTabOrder(m_btnOK, m_btnCancel);

    // The change events fire whether the operator or the program changes the selection, so
    // choosing another mode refills the materials, and the new material refills the scales.
    connect(m_modeButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rgModeChange();
    });
    connect(m_cbMat, &QComboBox::currentIndexChanged, this, [this](int) { cbMatChange(); });
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmMeaSet::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmMeaSet::btnCancelClick);

    FormCreate();

    // The dialog opens centred on the desktop rather than over its parent.
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmMeaSet::FormCreate()
{
    TTestSetting &setting = m_state.CurSetting;

    // A mode code other than 0 or 1 falls back to the first entry, like the lists below.
    const int mode = setting.Mode == kModeStrength ? kModeStrength : kModeHardness;
    m_modeButtons->button(mode)->setChecked(true);
    FillDirections();
    FillMaterials();
    FillScales();
    selectOrFirst(m_cbDir, setting.Dir);
    // The correction stays in CurSetting even when the dialog is cancelled.
    if (setting.Num == 0)
        setting.Num = 1;
    selectOrFirst(m_cbNum, setting.Num - 1);
    // A change of material refills the scales through cbMatChange before HSIndex is applied.
    selectOrFirst(m_cbMat, setting.Mat);
    selectOrFirst(m_cbHard, setting.HSIndex);
}

void TfrmMeaSet::FillDirections()
{
    for (int code = 0; code < kDirCodes; ++code)
        m_cbDir->addItem(fromTable(DirName(code)));
    m_cbDir->setCurrentIndex(0);
}

void TfrmMeaSet::FillMaterials()
{
    const int mode = selectedMode();
    m_cbMat->clear();
    for (int code = 0; code < kMatCodes; ++code)
        m_cbMat->addItem(fromTable(MaterialName(mode, code)));
    m_cbMat->setCurrentIndex(0);
}

void TfrmMeaSet::FillScales()
{
    m_cbHard->clear();
    ScaleMap.fill(0);
    if (selectedMode() == kModeHardness) {
        // HL is always offered; then every scale with a curve for this probe and material, in
        // code order, whether or not this PC holds the curve's coefficients: the instrument
        // converts with its own. CurveNumber gives 0 for a probe or material outside the
        // table, so an unknown probe offers HL alone.
        m_cbHard->addItem(fromTable(HSName(0)));
        const int material = m_cbMat->currentIndex();
        std::size_t k = 1;
        for (int scale = 1; scale <= kCurveScales; ++scale) {
            if (CurveNumber(m_state.CurSetting.Dev, material, scale) > 0) {
                m_cbHard->addItem(fromTable(HSName(scale)));
                ScaleMap[k++] = uint8_t(scale);
            }
        }
        m_cbHard->setEnabled(true);
    } else {
        m_cbHard->addItem(fromTable(HSName(kStrengthScale)));
        ScaleMap[0] = kStrengthScale;
        m_cbHard->setEnabled(false);
    }
    m_cbHard->setCurrentIndex(0);
}

void TfrmMeaSet::rgModeChange()
{
    FillMaterials();
}

void TfrmMeaSet::cbMatChange()
{
    FillScales();
}

void TfrmMeaSet::btnOKClick()
{
    TTestSetting &setting = m_state.CurSetting;
    const int scalePosition = qBound(0, m_cbHard->currentIndex(), int(ScaleMap.size()) - 1);
    setting.Mode = uint8_t(selectedMode());
    setting.Dir = uint8_t(qMax(0, m_cbDir->currentIndex()));
    setting.Num = uint8_t(qMax(0, m_cbNum->currentIndex()) + 1);
    setting.Mat = uint8_t(qMax(0, m_cbMat->currentIndex()));
    setting.HSIndex = uint8_t(scalePosition);
    setting.HS = ScaleMap[std::size_t(scalePosition)];
    accept();
}

void TfrmMeaSet::btnCancelClick()
{
    reject();
}

int TfrmMeaSet::selectedMode() const
{
    return m_modeButtons->checkedId() == kModeStrength ? kModeStrength : kModeHardness;
}

int RunTestConditionsDialog(DialogHost &host, MainState &state, QWidget *parent)
{
    TfrmMeaSet dialog(state, parent);
    return host.exec(dialog) == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected;
}
