/*
 * Shows and edits the farm's master data (address fields, farm type, water protection flag,
 * default PSM user, default soil test method) as a work form that declares only the Stammdaten.
 * The constructor builds the fields, fills them from the working copy with anzeigen and keeps a
 * snapshot string of all inputs; since edits do not pass through Aendern, VorDemSchliessen
 * compares against that snapshot to mark the form changed. When saving, the base uses
 * EingabenPruefen and InArbeitskopieUebernehmen to check the inputs and copy them into the working
 * copy, and Speichern then renews the snapshot. Without an active farm year the form disables
 * itself and closes itself once construction is over.
 */
#include "ui/forms/fmbetriebsdaten.h"

#include "core/eingabetext.h"
#include "farm/betrieb.h"
#include "farm/betriebsliste.h"
#include "farm/untersuchungsmethode.h"
#include "ui/widgets/meldung.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Value names of the text fields; Feld finds each input by these names, so a name must be
// registered through textFeld before it is looked up.
const QString BetNr = QStringLiteral("BETNR");
const QString Name = QStringLiteral("BETRIEBSNAME");
const QString Nachname = QStringLiteral("NACHNAME");
const QString Vorname = QStringLiteral("VORNAME");
const QString Strasse = QStringLiteral("STRASSE");
const QString Plz = QStringLiteral("PLZ");
const QString Ort = QStringLiteral("ORT");
const QString Telefon = QStringLiteral("TELEFON");
const QString Mobil = QStringLiteral("MOBIL");
const QString Telefax = QStringLiteral("TELEFAX");
const QString EMail = QStringLiteral("EMAIL");
const QString Organisation = QStringLiteral("ORGANISATION");
const QString Berater = QStringLiteral("BERATER");
const QString PsmAnwender = QStringLiteral("STD_PSM_ANWENDER");
} // namespace

TFmBetriebsdaten::TFmBetriebsdaten(QWidget *owner, const TFormularKontext &kontext)
    : TFmArbeitsformular(owner, kontext)
{
    setWindowTitle(QStringLiteral("Adressdaten"));
    auto *formular = new QFormLayout;
    Inhalt()->addLayout(formular);
    // Each row goes through textFeld, which appends the field and its label name in one call; this
    // call order is the order of m_felder and m_feldnamen, which EingabenPruefen pairs by index
    // and DatenText joins.
    const auto zeile = [this, formular](const QString &label, const QString &name) {
        formular->addRow(label, textFeld(label, name));
    };
    zeile(QStringLiteral("InVeKoS-Nr. :"), BetNr);
    zeile(QStringLiteral("Betriebsname :"), Name);
    zeile(QStringLiteral("Nachname :"), Nachname);
    zeile(QStringLiteral("Vorname :"), Vorname);
    zeile(QStringLiteral("Strasse, Hausnr. :"), Strasse);
    zeile(QStringLiteral("PLZ :"), Plz);
    zeile(QStringLiteral("Ort :"), Ort);
    zeile(QStringLiteral("Telefon :"), Telefon);
    zeile(QStringLiteral("Mobil :"), Mobil);
    zeile(QStringLiteral("Telefax :"), Telefax);
    zeile(QStringLiteral("E-Mail :"), EMail);
    zeile(QStringLiteral("Organisation :"), Organisation);
    zeile(QStringLiteral("Berater :"), Berater);

    // The number is only shown; InArbeitskopieUebernehmen does not write it back.
    QLineEdit *nr = Feld(BetNr);
    nr->setReadOnly(true);
    nr->setFocusPolicy(Qt::NoFocus);
    nr->setStyleSheet(QStringLiteral("QLineEdit { background: #ffd0d0; }"));
    QLineEdit *plz = Feld(Plz);
    plz->setMaxLength(5);
    // The pattern allows zero to five digits, so an empty postcode is accepted as input.
    plz->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), plz));

    auto *art = new QGroupBox(QStringLiteral("Betriebsart: "), this);
    auto *artLayout = new QVBoxLayout(art);
    m_ackerFutterbau = new QCheckBox(QStringLiteral("Acker- und Futterbau"), art);
    m_gemuesebau = new QCheckBox(QStringLiteral("Gemüsebau"), art);
    artLayout->addWidget(m_ackerFutterbau);
    artLayout->addWidget(m_gemuesebau);
    formular->addRow(art);
    m_gewaesserschutz = new QCheckBox(QStringLiteral("Gewässerschutzempfehlung"), this);
    formular->addRow(m_gewaesserschutz);
    // The PSM user also goes through textFeld, so it is checked and compared like the address
    // fields.
    formular->addRow(QStringLiteral("Standardanwender PSM:"), textFeld(QStringLiteral("Standardanwender PSM:"), PsmAnwender));
    // Vorgabe für neue Bodenproben: nach welcher Methode das Labor P und K bestimmt.
    m_methode = new QComboBox(this);
    m_methode->addItems(Untersuchungsmethode::Texte());
    formular->addRow(QStringLiteral("Bodenuntersuchung P2O5, K2O nach Methode:"), m_methode);

    // Auswertungsumfang: im Formular verborgen, der Wert bleibt erhalten.
    auto *umfang = new QGroupBox(QStringLiteral("Auswertungsumfang: "), this);
    auto *umfangLayout = new QVBoxLayout(umfang);
    // Button ids 0 and 1 serve as PlanungsUmfang values; anzeigen checks the button whose id
    // equals the stored value.
    m_umfang = new QButtonGroup(this);
    const QString wahl[] = {QStringLiteral(" Nur Nährstoffbedarfsberechnung (N und P2O5)"),
                            QStringLiteral("Kamvero mit Velmora")};
    for (int i = 0; i < 2; ++i) {
        auto *r = new QRadioButton(wahl[i], umfang);
        m_umfang->addButton(r, i);
        umfangLayout->addWidget(r);
    }
    // Though hidden, the group still holds the loaded choice, and InArbeitskopieUebernehmen writes
    // it back.
    umfang->hide();
    formular->addRow(umfang);
    Inhalt()->addStretch(1);

    if (!Betrieb()) {
        // Ohne Betriebsjahr gibt es nichts zu bearbeiten: Hinweis und sofort wieder schließen.
        auto *kein = new QLabel(QStringLiteral("Kein Betrieb gewählt!"), this);
        Inhalt()->insertWidget(0, kein);
        setEnabled(false);
        // Closing is deferred to the event loop so it runs after construction; the IstGeschlossen
        // check prevents a second close if the form was closed in the meantime.
        QTimer::singleShot(0, this, [this] {
            if (!IstGeschlossen()) {
                Schliessen(MSG_ZURUECK_GEAENDERT);
            }
        });
        return;
    }
    // Declaring the Stammdaten makes the base create the working copy that anzeigen dereferences,
    // so this must come first.
    SetBearbeitung({.Stammdaten = true});
    anzeigen();
    // The snapshot is taken after the fields are filled, so only later user edits make it differ.
    m_alteDaten = DatenText();
}

QLineEdit *TFmBetriebsdaten::textFeld(const QString &label, const QString &name)
{
    m_feldnamen.push_back(Eingabetext::Feldname(label));
    auto *f = new QLineEdit(this);
    f->setMaxLength(75);
    f->setStyleSheet(QStringLiteral("QLineEdit { background: #d8f5d0; }"));
    m_felder.emplace_back(name, f);
    return f;
}

// Linear search; an unknown name gives nullptr, which the callers here dereference without
// checking.
QLineEdit *TFmBetriebsdaten::Feld(const QString &wertName) const
{
    for (const auto &[n, f] : m_felder)
        if (n == wertName)
            return f;
    return nullptr;
}

void TFmBetriebsdaten::anzeigen()
{
    const TBetrieb &b = *Arbeitskopie();
    Feld(BetNr)->setText(b.BetNrAsString());
    Feld(Name)->setText(b.BetName);
    Feld(Nachname)->setText(b.Nachname);
    Feld(Vorname)->setText(b.Vorname);
    Feld(Strasse)->setText(b.Strasse);
    Feld(Plz)->setText(TBetrieb::PLZ2String(b.PLZ));
    Feld(Ort)->setText(b.Ort);
    Feld(Telefon)->setText(b.Telefon);
    Feld(Mobil)->setText(b.Mobil);
    Feld(Telefax)->setText(b.Telefax);
    Feld(EMail)->setText(b.EMail);
    Feld(Organisation)->setText(b.Organisation);
    Feld(Berater)->setText(b.Berater);
    Feld(PsmAnwender)->setText(b.STD_PSM_Anwender);
    m_ackerFutterbau->setChecked(b.HatAckerFutterbau());
    m_gemuesebau->setChecked(b.HatGemuesebau());
    m_gewaesserschutz->setChecked(b.GewaesserSchutz);
    // The stored method text is mapped to a method and back to its list text, so the combo box is
    // set with the spelling its list uses.
    m_methode->setCurrentText(Untersuchungsmethode::Text(Untersuchungsmethode::AusText(b.StdUntersuchungsMethode)));
    // With no button for the stored value nothing is checked, checkedId stays -1 and the stored
    // scope is left alone when taking over.
    if (QAbstractButton *r = m_umfang->button(b.PlanungsUmfang))
        r->setChecked(true);
}

// Text fields come first in m_felder order; for example, both farm types ticked, protection off
// and scope 0 end in ";1;1;0;0;" followed by the method text.
QString TFmBetriebsdaten::DatenText() const
{
    QStringList teile;
    for (const auto &[n, f] : m_felder)
        teile.append(f->text());
    teile.append(m_ackerFutterbau->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    teile.append(m_gemuesebau->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    teile.append(m_gewaesserschutz->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    teile.append(QString::number(m_umfang->checkedId()));
    teile.append(m_methode->currentText());
    return teile.join(u';');
}

// Both flags give "MFG", only vegetables "G", neither an empty text.
QString TFmBetriebsdaten::AnbauUmfangAus(bool ackerFutterbau, bool gemuesebau)
{
    QString r;
    if (ackerFutterbau)
        r += QStringLiteral("MF");
    if (gemuesebau)
        r += u'G';
    return r;
}

// Edits here bypass Aendern, so the change flag comes from the snapshot comparison; without a farm
// year the flag is never set.
void TFmBetriebsdaten::VorDemSchliessen()
{
    if (Betrieb() && DatenText() != m_alteDaten)
        SetGeaendert();
}

void TFmBetriebsdaten::InArbeitskopieUebernehmen()
{
    TBetrieb &b = *Arbeitskopie();
    b.BetName = Feld(Name)->text();
    b.Nachname = Feld(Nachname)->text();
    b.Vorname = Feld(Vorname)->text();
    b.Strasse = Feld(Strasse)->text();
    // String2PLZ converts the postcode text back into the form that PLZ2String displayed in
    // anzeigen.
    b.PLZ = TBetrieb::String2PLZ(Feld(Plz)->text());
    b.Ort = Feld(Ort)->text();
    b.Telefon = Feld(Telefon)->text();
    b.Mobil = Feld(Mobil)->text();
    b.Telefax = Feld(Telefax)->text();
    b.EMail = Feld(EMail)->text();
    b.Organisation = Feld(Organisation)->text();
    b.Berater = Feld(Berater)->text();
    b.STD_PSM_Anwender = Feld(PsmAnwender)->text();
    b.AnbauUmfang = AnbauUmfangAus(m_ackerFutterbau->isChecked(), m_gemuesebau->isChecked());
    b.GewaesserSchutz = m_gewaesserschutz->isChecked();
    b.StdUntersuchungsMethode = m_methode->currentText();
    // A negative checkedId means no button is checked, and the stored scope then stays as it was.
    if (m_umfang->checkedId() >= 0)
        b.PlanungsUmfang = m_umfang->checkedId();
}

// The name rule runs first, then every text field in declaration order; the first error found is
// returned, so the user gets one message at a time.
QString TFmBetriebsdaten::EingabenPruefen() const
{
    if (const QString fehler = TNeuesDuengejahr::NamePruefen(Feld(Name)->text()); !fehler.isEmpty())
        return fehler;
    for (size_t i = 0; i < m_felder.size(); ++i)
        if (const QString fehler = Eingabetext::Pruefe(m_felder[i].second->text(), m_feldnamen[i]); !fehler.isEmpty())
            return fehler;
    return QString();
}

void TFmBetriebsdaten::Speichern()
{
    // Once the base save has returned, the snapshot is renewed so a later close does not count the
    // saved inputs as changes.
    TFmArbeitsformular::Speichern();
    m_alteDaten = DatenText();
}
