/*
 * Builds a scrolling form dialog whose fields are declared with value names, shows one or several
 * TWertListe records in them and writes the entries back. The declaration functions add widgets to
 * the current form layout (m_ziel), which Reiter can redirect to tab pages, and record each field
 * with its name in a vector per field type. Anzeigen must run before OK: it fixes the record set
 * that decides single versus multiple editing and snapshots the values shown for a single record.
 * On OK, accept calls Uebernehmen, which checks every field and then the dialog's Pruefen, and
 * only then writes into each record through uebernehmenIn and NachUebernahme.
 */
#include "ui/forms/editdialog.h"

#include "core/eingabetext.h"
#include "core/wertliste.h"
#include "core/zahltext.h"
#include "farm/wertebereich.h"
#include "ui/widgets/dateedit.h"
#include "ui/widgets/meldung.h"
#include "ui/widgets/numedit.h"
#include "ui/widgets/rollbereich.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace EditFelder {

// Entries without a number field are skipped; each remaining field shows the record's value for
// its name, read through GetValueExt.
void Anzeigen(const TEditFelderZuordnungen &felder, const TWertListe &datensatz)
{
    for (const TEditFelderZuordnung &f : felder)
        if (f.NumEdit)
            f.NumEdit->SetValue(datensatz.GetValueExt(f.VariablenName));
}

// An empty nimmt takes every field; otherwise only the fields it accepts are written, so the
// caller filters per field, as uebernehmenIn does differently for multiple and single editing.
void Uebernehmen(const TEditFelderZuordnungen &felder, TWertListe &datensatz,
                 const std::function<bool(const TNumEdit &)> &nimmt)
{
    for (const TEditFelderZuordnung &f : felder)
        if (f.NumEdit && (!nimmt || nimmt(*f.NumEdit)))
            datensatz.SetValueFloat(f.VariablenName, f.NumEdit->Value());
}

// Anzeigen uses this to put -1, the marker for unchanged, into every number field when several
// records are shown.
void AlleSetzen(const TEditFelderZuordnungen &felder, double wert)
{
    for (const TEditFelderZuordnung &f : felder)
        if (f.NumEdit)
            f.NumEdit->SetValue(wert);
}

} // namespace EditFelder

namespace {

// "Schlaggröße (netto in ha):" wird in Meldungen zu "Schlaggröße (netto in ha)".
QString feldBezeichnung(const QString &label)
{
    // Example: " &PLZ : " loses the ampersand, is trimmed to "PLZ :", drops the colon and is
    // trimmed again to "PLZ"; the second trim removes the space left before the colon.
    QString name = label;
    name.remove(u'&');
    name = name.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

} // namespace

// m_ziel starts as the plain form layout, so fields declared before any Reiter call land there;
// that form layout is added to the inner layout further down.
TFmEditDialog::TFmEditDialog(QWidget *parent, const QString &titel)
    : QDialog(parent)
    , m_kontext(new QLabel(this))
    , m_formular(new QFormLayout)
    , m_ziel(m_formular)
    , m_hinweis(new QPlainTextEdit(this))
    , m_btOK(new QPushButton(QStringLiteral("&OK"), this))
    , m_btAbbrechen(new QPushButton(QStringLiteral("Abbrechen"), this))
{
    setWindowTitle(titel);
    setProperty("HilfeNummer", 2);
    // Der Titel wird in der Titelleiste nicht gekürzt (Platz für Symbol und Fensterknöpfe daneben).
    setMinimumWidth(fontMetrics().horizontalAdvance(titel) + 160);
    auto *aussen = new QVBoxLayout(this);
    // Die Felder rollen, wenn der Dialog höher würde als der Bildschirm; die Knöpfe bleiben darunter.
    m_rollbereich = new TRollbereich(this);
    auto *inhalt = new QWidget(m_rollbereich);
    m_inhalt = new QVBoxLayout(inhalt);
    m_inhalt->setContentsMargins(0, 0, 0, 0);
    auto *haupt = m_inhalt;
    // The context line and the hint stay hidden until SetKontext or Anzeigen gives them something
    // to show.
    m_kontext->hide();
    m_kontext->setWordWrap(true);
    haupt->addWidget(m_kontext);
    haupt->addLayout(m_formular);
    m_hinweis->setReadOnly(true);
    m_hinweis->setFocusPolicy(Qt::NoFocus);
    m_hinweis->setMaximumHeight(80);
    m_hinweis->hide();
    haupt->addWidget(m_hinweis);
    // The stretch keeps the fields at the top when the scroll area is taller than its content.
    haupt->addStretch(1);
    m_rollbereich->setWidget(inhalt);
    aussen->addWidget(m_rollbereich, 1);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(m_btOK);
    knoepfe->addWidget(m_btAbbrechen);
    aussen->addLayout(knoepfe);
    m_btOK->setDefault(true);
    TNumEdit::AlsAbbrechenKnopf(m_btAbbrechen);
    // OK goes to the overridden accept, which closes only after Uebernehmen succeeds; Abbrechen
    // rejects without writing anything.
    connect(m_btOK, &QPushButton::clicked, this, &TFmEditDialog::accept);
    connect(m_btAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

TFmEditDialog::~TFmEditDialog() = default;

// The field gets the label without ampersand and colon as its name for messages, plus optional
// bounds; with a unit the row holds field, unit label and a stretch, so the field keeps its own
// width. The mapping is appended to m_zahlen in declaration order.
TNumEdit *TFmEditDialog::NumFeld(const QString &label, const QString &wertName, const QString &maske,
                                 std::optional<double> min, std::optional<double> max, const QString &einheit)
{
    auto *feld = new TNumEdit(this, maske);
    feld->SetBezeichnung(feldBezeichnung(label));
    feld->SetMin(min);
    feld->SetMax(max);
    if (einheit.isEmpty()) {
        m_ziel->addRow(label, feld);
    } else {
        auto *zeile = new QHBoxLayout;
        zeile->addWidget(feld);
        zeile->addWidget(new QLabel(einheit, this));
        zeile->addStretch(1);
        m_ziel->addRow(label, zeile);
    }
    m_zahlen.push_back({feld, wertName});
    return feld;
}

// The check box carries its own text, so its form row has an empty label.
QCheckBox *TFmEditDialog::CheckFeld(const QString &text, const QString &wertName)
{
    auto *feld = new QCheckBox(text, this);
    m_ziel->addRow(QString(), feld);
    m_checks.push_back({feld, wertName});
    return feld;
}

QComboBox *TFmEditDialog::ListFeld(const QString &label, const QString &wertName, const QStringList &eintraege)
{
    auto *feld = new QComboBox(this);
    feld->addItems(eintraege);
    m_ziel->addRow(label, feld);
    m_listen.push_back({feld, wertName});
    return feld;
}

QLineEdit *TFmEditDialog::TextFeld(const QString &label, const QString &wertName, int maxLaenge)
{
    auto *feld = new QLineEdit(this);
    feld->setMaxLength(maxLaenge);
    m_ziel->addRow(label, feld);
    // Text fields keep a field name derived from the label, used in the messages of
    // Eingabetext::Pruefe during Uebernehmen.
    m_texte.push_back({feld, wertName, Eingabetext::Feldname(label)});
    return feld;
}

TDateEdit *TFmEditDialog::DatumFeld(const QString &label, const QString &wertName)
{
    auto *feld = new TDateEdit(this);
    m_ziel->addRow(label, feld);
    // A date starts with wjVon 0, which means no year check until DatumImJahr sets one.
    m_daten.push_back({feld, wertName, feldBezeichnung(label)});
    return feld;
}

void TFmEditDialog::Bereich(TNumEdit *feld, std::function<TWertebereich()> bereich)
{
    // The confirmed value lives behind a shared_ptr so every copy of the check closure shares it;
    // it remembers the last value the user accepted at the soft-limit question, so that question
    // is asked once per value rather than on every check.
    auto bestaetigt = std::make_shared<std::optional<double>>();
    feld->SetPruefung([this, bereich = std::move(bereich), bestaetigt](TNumEdit &f) {
        const double w = f.Value();
        // With several records a negative value is the unchanged marker and is not checked at all.
        if (IstMehrfach() && w < 0.0)
            return TFeldPruefung::Ok();
        const TBereichspruefung p = Wertebereiche::pruefe(bereich(), w);
        if (p.Ergebnis == TBereichspruefung::Abgewiesen)
            return TFeldPruefung::MitMeldung(p.Text);
        if (p.Ergebnis == TBereichspruefung::Frage) {
            if (*bestaetigt && Zahltext::gleich(**bestaetigt, w))
                return TFeldPruefung::Ok();
            // Declining rejects with the text "-" and keeps the previously confirmed value, so
            // entering the declined value again asks again.
            if (!Meldung::Frage(p.Text, false))
                return TFeldPruefung::MitMeldung(QStringLiteral("-"));
            *bestaetigt = w;
        }
        return TFeldPruefung::Ok();
    });
}

void TFmEditDialog::DatumImJahr(TDateEdit *feld, int wjVon, bool dokumentation)
{
    // Only the entry declared by DatumFeld with this pointer is changed; an unknown pointer
    // changes nothing.
    for (DatumZuordnung &d : m_daten)
        if (d.feld == feld) {
            d.wjVon = wjVon;
            d.dokumentation = dokumentation;
        }
}

void TFmEditDialog::Ueberschrift(const QString &text)
{
    auto *l = new QLabel(text, this);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    m_ziel->addRow(l);
}

// The first call creates the tab widget and inserts it just above the hint, so fields declared
// earlier stay above the tabs; every call then redirects m_ziel to the new page, which Formular()
// returns from now on.
QFormLayout *TFmEditDialog::Reiter(const QString &titel)
{
    if (!m_reiter) {
        m_reiter = new QTabWidget(this);
        m_inhalt->insertWidget(m_inhalt->indexOf(m_hinweis), m_reiter);
    }
    auto *seite = new QWidget(m_reiter);
    m_ziel = new QFormLayout(seite);
    m_reiter->addTab(seite, titel);
    return m_ziel;
}

void TFmEditDialog::SetKontext(const QString &text)
{
    m_kontext->setText(text);
    m_kontext->setVisible(!text.isEmpty());
}

void TFmEditDialog::SetMehrfachHinweis(const QStringList &zeilen)
{
    // Only the text is set; Anzeigen decides visibility, so this has to be called before Anzeigen
    // to take effect.
    m_hinweis->setPlainText(zeilen.join(u'\n'));
}

void TFmEditDialog::Anzeigen(const std::vector<TWertListe *> &datensaetze)
{
    // The record set fixes single versus multiple mode for everything that follows. The snapshot
    // lists are cleared here and filled only for a single record, so multiple editing never
    // consults them.
    m_datensaetze = datensaetze;
    m_checkVorher.clear();
    m_listeVorher.clear();
    m_textVorher.clear();
    const bool mehrfach = IstMehrfach();
    m_hinweis->setVisible(mehrfach && !m_hinweis->toPlainText().isEmpty());
    // With no record the fields are blanked as in multiple mode, but IstMehrfach stays false and
    // Uebernehmen has no record to write to.
    if (mehrfach || datensaetze.empty()) {
        EditFelder::AlleSetzen(m_zahlen, -1.0);
        for (auto &c : m_checks) {
            // Check boxes become tristate so the partial state can stand for unchanged.
            c.feld->setTristate(true);
            c.feld->setCheckState(Qt::PartiallyChecked);
        }
        for (auto &l : m_listen)
            l.feld->setCurrentIndex(-1);
        for (auto &t : m_texte)
            t.feld->clear();
        for (auto &d : m_daten)
            d.feld->SetDatum(QDate());
        return;
    }
    const TWertListe &d = *datensaetze.front();
    EditFelder::Anzeigen(m_zahlen, d);
    for (auto &c : m_checks) {
        c.feld->setTristate(false);
        c.feld->setCheckState(d.GetValueBool(c.name) ? Qt::Checked : Qt::Unchecked);
        m_checkVorher.push_back(c.feld->checkState());
    }
    for (auto &l : m_listen) {
        const QString wert = d.GetValue(l.name);
        // A stored text missing from the list gives index -1, and the snapshot then holds an empty
        // text.
        l.feld->setCurrentIndex(l.feld->findText(wert));
        m_listeVorher.push_back(l.feld->currentText());
    }
    for (auto &t : m_texte) {
        t.feld->setText(d.GetValue(t.name));
        m_textVorher.push_back(t.feld->text());
    }
    for (auto &dt : m_daten)
        dt.feld->SetIntDatum(d.GetValueInt(dt.name));
}

void TFmEditDialog::uebernehmenIn(TWertListe &d) const
{
    const bool mehrfach = IstMehrfach();
    if (mehrfach) {
        // Multiple: a field is written only when the user replaced its marker, meaning numbers
        // from 0 up, check boxes not left partial, lists with non-blank text, texts neither empty
        // nor "-", and dates above 0.
        EditFelder::Uebernehmen(m_zahlen, d, [](const TNumEdit &f) { return f.Value() >= 0.0; });
        for (const auto &c : m_checks)
            if (c.feld->checkState() != Qt::PartiallyChecked)
                d.SetValueBool(c.name, c.feld->checkState() == Qt::Checked);
        for (const auto &l : m_listen)
            if (!l.feld->currentText().trimmed().isEmpty())
                d.SetValue(l.name, l.feld->currentText());
        for (const auto &t : m_texte)
            if (!t.feld->text().isEmpty() && t.feld->text() != u"-")
                d.SetValue(t.name, t.feld->text());
        for (const auto &dt : m_daten)
            if (dt.feld->IntDatum() > 0)
                d.SetValueInt(dt.name, dt.feld->IntDatum());
        return;
    }
    // Einzeln: nur was der Benutzer geändert hat, damit unberührte Werte ihren Text behalten.
    EditFelder::Uebernehmen(m_zahlen, d, [](const TNumEdit &f) { return f.Geaendert(); });
    // An index beyond the snapshot, as for a field declared after Anzeigen, is written regardless
    // of its value.
    for (size_t i = 0; i < m_checks.size(); ++i)
        if (i >= m_checkVorher.size() || m_checks[i].feld->checkState() != m_checkVorher[i])
            d.SetValueBool(m_checks[i].name, m_checks[i].feld->checkState() == Qt::Checked);
    for (size_t i = 0; i < m_listen.size(); ++i)
        if (i >= m_listeVorher.size() || m_listen[i].feld->currentText() != m_listeVorher[i])
            d.SetValue(m_listen[i].name, m_listen[i].feld->currentText());
    for (size_t i = 0; i < m_texte.size(); ++i)
        if (i >= m_textVorher.size() || m_texte[i].feld->text() != m_textVorher[i])
            d.SetValue(m_texte[i].name, m_texte[i].feld->text());
    for (const auto &dt : m_daten)
        if (dt.feld->Geaendert())
            d.SetValueInt(dt.name, dt.feld->IntDatum());
}

// Checks run field type by field type and stop at the first failure with focus on that field; no
// record is written until all checks and Pruefen have passed, so a rejected OK leaves the records
// untouched.
bool TFmEditDialog::Uebernehmen()
{
    for (const auto &z : m_zahlen) {
        // Mehrfach steht -1 für "unverändert" und wird nicht gegen die Grenzen geprüft.
        if (IstMehrfach() && z.NumEdit->Value() < 0.0)
            continue;
        if (!z.NumEdit->Pruefen()) {
            z.NumEdit->setFocus();
            return false;
        }
    }
    for (const auto &d : m_daten) {
        if (!d.feld->Pruefen()) {
            d.feld->setFocus();
            return false;
        }
        // The year check is skipped when no year is set and, with several records, for an empty
        // date, which there means unchanged.
        if (d.wjVon <= 0 || (IstMehrfach() && d.feld->IntDatum() <= 0))
            continue;
        const TBereichspruefung p =
            Wertebereiche::pruefeDatum(d.feld->Datum(), d.wjVon, d.dokumentation, d.bezeichnung);
        if (p.Ergebnis == TBereichspruefung::Abgewiesen) {
            Meldung::Fehler(p.Text);
            d.feld->setFocus();
            return false;
        }
        if (p.Ergebnis == TBereichspruefung::Frage && !Meldung::Frage(p.Text, false)) {
            d.feld->setFocus();
            return false;
        }
    }
    // Was hier angenommen wird, muss sich später exportieren und sichern lassen.
    for (const auto &t : m_texte) {
        if (const QString fehler = Eingabetext::Pruefe(t.feld->text(), t.bezeichnung); !fehler.isEmpty()) {
            Meldung::Fehler(fehler);
            t.feld->setFocus();
            return false;
        }
    }
    // "-" weist ab, ohne etwas zu melden (die Regel hat schon gefragt).
    const QString fehler = Pruefen();
    if (!fehler.isEmpty()) {
        if (fehler != u"-")
            Meldung::Fehler(fehler);
        return false;
    }
    // Null entries are skipped; each record is written first and then handed to NachUebernahme, so
    // derived values are computed from the new entries.
    for (TWertListe *d : m_datensaetze) {
        if (!d)
            continue;
        uebernehmenIn(*d);
        NachUebernahme(*d);
    }
    return true;
}

bool TFmEditDialog::Ausfuehren()
{
    // True only for Accepted, which accept reaches only after Uebernehmen has succeeded.
    return Meldung::Dienst().Ausfuehren(*this) == QDialog::Accepted;
}

void TFmEditDialog::accept()
{
    if (Uebernehmen())
        QDialog::accept();
}
