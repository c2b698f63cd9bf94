// SPDX-License-Identifier: GPL-3.0-or-later
#include "MeaSetDialog.h"

#include "CurvesDialog.h"
#include "DialogHost.h"
#include "DialogLayout.h"

#include <Conversion.h>
#include <CurveSet.h>
#include <MainState.h>
#include <Texts.h>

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

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QComboBox *makeList(QWidget *parent, const char *name)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    return list;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text)
{
    QPushButton *button = MakeButton(parent, name, text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A stored code selects its entry when the list has one, else the first entry.
void selectOrFirst(QComboBox *list, int position)
{
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : 0);
}

} // namespace

TfrmMeaSet::TfrmMeaSet(const TTestSetting &start, QWidget *parent)
    : QDialog(parent)
    , m_setting(start)
{
    setObjectName(QStringLiteral("frmMeaSet"));
    setWindowTitle(tr("Test conditions"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_rgMode = new QGroupBox(tr("Test mode"), this);
    m_rgMode->setObjectName(QStringLiteral("rgMode"));
    m_rbHardness = new QRadioButton(tr("Hardness"), m_rgMode);
    m_rbHardness->setObjectName(QStringLiteral("rbHardness"));
    m_rbIntensity = new QRadioButton(tr("Intensity"), m_rgMode);
    m_rbIntensity->setObjectName(QStringLiteral("rbIntensity"));
    m_modeButtons = new QButtonGroup(this);
    m_modeButtons->setObjectName(QStringLiteral("rgModeButtons"));
    m_modeButtons->addButton(m_rbHardness, kModeHardness);
    m_modeButtons->addButton(m_rbIntensity, kModeStrength);

    m_label4 = makeLabel(this, "Label4", tr("Impact Dir:"));
    m_cbDir = makeList(this, "cbDir");
    m_cbDir->setMaxVisibleItems(8);
    m_label2 = makeLabel(this, "Label2", tr("Average:"));
    m_cbNum = makeList(this, "cbNum");
    for (int n = 1; n <= kMaxImpacts; ++n)
        m_cbNum->addItem(QString::number(n));
    m_label3 = makeLabel(this, "Label3", tr("Material:"));
    m_cbMat = makeList(this, "cbMat");
    m_label1 = makeLabel(this, "Label1", tr("Hardness system:"));
    m_cbHard = makeList(this, "cbHard");
    m_btnOK = makeButton(this, "btnOK", tr("OK"));
    m_btnCancel = makeButton(this, "btnCancel", tr("Cancel"));
    // The curves view: where each scale's numbers come from on this PC.
    m_btnCurves = makeButton(this, "btnCurves", tr("Curves..."));
    m_btnCurves->setAutoDefault(false);
    m_btnCurves->setEnabled(false);

    // Each label ends a few pixels before the list to its right; each radio button has half
    // of the group's width.
    ClassicLayout layout;
    layout.fit(m_label4, 52);
    layout.fit(m_label3, 52);
    layout.fit(m_label2, 82);
    layout.fit(m_label1, 82);
    layout.fit(m_rbHardness, 72);
    layout.fit(m_rbIntensity, 72);
    for (QPushButton *button : {m_btnOK, m_btnCancel, m_btnCurves})
        layout.fit(button, 60);
    // The lists by every entry they may hold, in either mode.
    QStringList directions, materials, scales;
    for (int code = 0; code < kDirCodes; ++code)
        directions << TranslatedName(TNameTable::Direction, code);
    for (int code = 0; code < kMatCodes; ++code)
        materials << TranslatedName(TNameTable::Material, code)
                  << TranslatedName(TNameTable::StrengthMaterial, code);
    for (int code = 0; code < kScaleCodes; ++code)
        scales << fromTable(HSName(code));
    layout.fit(m_cbDir, directions, 106);
    layout.fit(m_cbMat, materials, 106);
    layout.fit(m_cbNum, {QString::number(kMaxImpacts)}, 56);
    layout.fit(m_cbHard, scales, 56);
    layout.setSize(this, 357, 179);
    layout.place(m_rgMode, 15, 15, 156, 41);
    layout.place(m_rbHardness, 6, 17, 72, 20);
    layout.place(m_rbIntensity, 80, 17, 72, 20);
    layout.placeLabel(m_label4, 15, 90);
    layout.place(m_cbDir, 70, 87, 106, 19);
    layout.placeLabel(m_label2, 195, 90);
    layout.place(m_cbNum, 280, 87, 56, 19);
    layout.placeLabel(m_label3, 15, 135);
    layout.place(m_cbMat, 70, 132, 106, 19);
    layout.placeLabel(m_label1, 195, 135);
    layout.place(m_cbHard, 280, 132, 56, 19);
    layout.place(m_btnOK, 200, 25, 60, 22);
    layout.place(m_btnCancel, 280, 25, 60, 22);
    layout.place(m_btnCurves, 280, 54, 60, 22);

    setTabOrder(m_rbHardness, m_rbIntensity);
    setTabOrder(m_rbIntensity, m_cbDir);
    setTabOrder(m_cbDir, m_cbNum);
    setTabOrder(m_cbNum, m_cbMat);
    setTabOrder(m_cbMat, m_cbHard);
    setTabOrder(m_cbHard, m_btnOK);
    setTabOrder(m_btnOK, m_btnCancel);
    setTabOrder(m_btnCancel, m_btnCurves);

    // The change events fire whether the operator or the program changes the selection, so
    // choosing another mode refills the materials, and the new material refills the scales.
    connect(m_modeButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rgModeChange();
    });
    connect(m_cbMat, &QComboBox::currentIndexChanged, this, [this](int) { cbMatChange(); });
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmMeaSet::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmMeaSet::btnCancelClick);
    connect(m_btnCurves, &QPushButton::clicked, this, &TfrmMeaSet::btnCurvesClick);

    FormCreate();

    // The dialog opens centred on the desktop rather than over its parent.
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmMeaSet::FormCreate()
{
    TTestSetting &setting = m_setting;

    // A mode code other than 0 or 1 falls back to the first entry, like the lists below.
    const int mode = setting.Mode == kModeStrength ? kModeStrength : kModeHardness;
    m_modeButtons->button(mode)->setChecked(true);
    FillDirections();
    FillMaterials();
    FillScales();
    selectOrFirst(m_cbDir, setting.Dir);
    // Num 0 opens as 1 impact (RunTestConditionsDialog keeps the correction in CurSetting).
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
        m_cbDir->addItem(TranslatedName(TNameTable::Direction, code));
    m_cbDir->setCurrentIndex(0);
}

void TfrmMeaSet::FillMaterials()
{
    const int mode = selectedMode();
    m_cbMat->clear();
    for (int code = 0; code < kMatCodes; ++code)
        m_cbMat->addItem(TranslatedMaterial(mode, code));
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
            if (CurveNumber(m_setting.Dev, material, scale) > 0) {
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
    TTestSetting &setting = m_setting;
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

void TfrmMeaSet::setCurvesView(DialogHost *host, const CurveSet *curves)
{
    m_host = host;
    m_curves = curves;
    m_btnCurves->setEnabled(host != nullptr && curves != nullptr);
}

void TfrmMeaSet::btnCurvesClick()
{
    if (m_host && m_curves)
        RunCurvesDialog(*m_host, *m_curves, this);
}

int TfrmMeaSet::selectedMode() const
{
    return m_modeButtons->checkedId() == kModeStrength ? kModeStrength : kModeHardness;
}

std::optional<TTestSetting> RunTestConditionsDialog(DialogHost &host, MainState &state,
                                                    QWidget *parent)
{
    // A stored count of 0 impacts becomes 1 as the dialog opens, whatever it ends with.
    if (state.CurSetting.Num == 0)
        state.CurSetting.Num = 1;
    TfrmMeaSet dialog(state.CurSetting, parent);
    dialog.setCurvesView(&host, &Curves(state));
    if (host.exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.setting();
}
