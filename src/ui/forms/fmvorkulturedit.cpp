#include "ui/forms/fmvorkulturedit.h"

#include "core/zahltext.h"
#include "farm/bodenprobe.h"
#include "farm/frucht.h"
#include "farm/schlag.h"
#include "farm/vorfrucht.h"
#include "reference/abschlagvorzwischenfrucht.h"
#include "reference/kulturnachschlageliste.h"
#include "ui/widgets/auswahlliste.h"
#include "ui/widgets/auswahlzeilen.h"
#include "ui/widgets/meldung.h"
#include "ui/widgets/numedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const QString TFmVorkulturEdit::ErtragFehlt =
    QStringLiteral("Ertragsangabe fehlt!\r\n\r\nSoll der Ertrag jetzt eingegeben werden? \r\n\r\n");
const QString TFmVorkulturEdit::AbschlagFehlt = QStringLiteral(
    "Für diese Kultur ist eine Angabe bei \"Abschlag in Abhängigkeit von Vor- und Zwischenfrüchten\" nötig, \r\nda sie "
    "sonst nicht an ORVA übergeben werden kann. \r\n\r\nMöchten Sie diese Angabe jetzt erfassen?");

namespace {
const QString KgNHa = QStringLiteral("kg N / ha");
const QString KgHa = QStringLiteral("kg / ha");

// Die Werte, die eine gewählte Kultur aus dem Katalog in die Felder des Dialogs bringt.
const QStringList &katalogFelder()
{
    static const QStringList f{QStringLiteral("LIEFERUNG_N"), QStringLiteral("LIEFERUNG_N_GEWAESSERSCHUTZ"),
                               QStringLiteral("LIEFERUNG_P2O5"), QStringLiteral("LIEFERUNG_MGO"),
                               QStringLiteral("LIEFERUNG_K2O")};
    return f;
}

void feldSetzen(TNumEdit *feld, double wert)
{
    const QString text = feld->Maske().Text(wert, false);
    feld->setText(text);
    emit feld->textEdited(text);
}
} // namespace

TFmVorkulturEdit::TFmVorkulturEdit(QWidget *parent, const TKulturNachSchlageListe *kulturen,
                                   const TAbschlagVorZwischenfrucht *abschlaege, const QString &anbauUmfang,
                                   const TBodenProbenListe &bodenProben)
    : TFmEditDialog(parent, QStringLiteral("Vorkultur(en) bearbeiten:"))
    , m_kulturen(kulturen)
    , m_abschlaege(abschlaege)
    , m_anbauUmfang(anbauUmfang)
    , m_bodenProben(bodenProben)
    , m_name(new QLineEdit(this))
    , m_btAuswahl(new QPushButton(QStringLiteral("&Auswahl"), this))
    , m_code(new QLineEdit(this))
    , m_basis(new QLabel(this))
    , m_abschlag(new QComboBox(this))
    , m_k2oBoden(new QLabel(this))
{
    m_name->setReadOnly(true);
    auto *kultur = new QHBoxLayout;
    kultur->addWidget(m_name, 1);
    kultur->addWidget(m_btAuswahl);
    Formular()->addRow(QStringLiteral("Vorkultur:"), kultur);
    m_code->setPlaceholderText(QStringLiteral("Bitte auswählen oder  Code eingeben"));
    // Der Hinweis im leeren Feld bleibt ganz lesbar.
    m_code->setMinimumWidth(m_code->fontMetrics().horizontalAdvance(m_code->placeholderText()) + 24);
    Formular()->addRow(QStringLiteral("Code: "), m_code);
    m_btAuswahl->setEnabled(m_kulturen != nullptr);
    m_code->setEnabled(m_kulturen != nullptr);

    m_ertrag = NumFeld(QStringLiteral("Ertrag :"), QStringLiteral("ERNTEMENGE"), QStringLiteral(",.1"), {}, {},
                       QStringLiteral("dt / ha"));
    NumFeld(QStringLiteral("Nachlieferung N (Ernterest):"), QStringLiteral("LIEFERUNG_N"), QStringLiteral(",.1"), {}, {},
            KgNHa);
    NumFeld(QStringLiteral("Gewässerschutz Nachlieferung N (Ernterest):"), QStringLiteral("LIEFERUNG_N_GEWAESSERSCHUTZ"),
            QStringLiteral(",.1"), {}, {}, KgNHa);
    Formular()->addRow(m_basis);
    Formular()->addRow(QStringLiteral("Abschlag in Abhängigkeit von Vor- und Zwischenfrüchten:"), m_abschlag);
    NumFeld(QStringLiteral("Anteil Leguminosen:"), QStringLiteral("LEGUMINOSE_ANTEIL"), QStringLiteral(",.0"), {}, 100,
            QStringLiteral("%"));
    CheckFeld(QStringLiteral("Ernterest nicht abgefahren"), QStringLiteral("ERNTEREST_VERBLEIB_FELD"));
    NumFeld(QStringLiteral("Nachlieferung P2O5 (Ernterest):"), QStringLiteral("LIEFERUNG_P2O5"), QStringLiteral(",.1"), {},
            {}, KgHa);
    NumFeld(QStringLiteral("Nachlieferung MgO (Ernterest):"), QStringLiteral("LIEFERUNG_MGO"), QStringLiteral(",.1"), {},
            {}, KgHa);
    NumFeld(QStringLiteral("Nachlieferung K2O (Ernterest):"), QStringLiteral("LIEFERUNG_K2O"), QStringLiteral(",.1"), {},
            {}, KgHa);
    Formular()->addRow(QString(), m_k2oBoden);
    SetMehrfachHinweis({QStringLiteral("Der Wert der Einzelkultur bleibt erhalten wenn:"),
                        QStringLiteral("- Eingabefeld ist leer"), QStringLiteral("- Eingabewert kleiner 0"),
                        QStringLiteral("- Haken der Checkboxen ist grau")});

    connect(m_btAuswahl, &QPushButton::clicked, this, &TFmVorkulturEdit::KulturAuswaehlen);
    connect(m_code, &QLineEdit::editingFinished, this, &TFmVorkulturEdit::CodeEingegeben);
}

TNumEdit *TFmVorkulturEdit::Feld(const QString &wertName) const
{
    for (const TEditFelderZuordnung &z : Zuordnung())
        if (z.VariablenName == wertName)
            return z.NumEdit;
    return nullptr;
}

bool TFmVorkulturEdit::leichterBoden(int schlagID) const
{
    const TBodenProbe *p = m_bodenProben.GetBodenProbeFuerSchlag(schlagID);
    return p && p->IstLeichterBoden();
}

void TFmVorkulturEdit::Zeigen(const std::vector<TSchlag *> &schlaege, const std::vector<TVorfrucht *> &vorfruechte)
{
    Anzeigen({vorfruechte.begin(), vorfruechte.end()});
    m_katalogZeile = -1;
    m_code->clear();
    if (!IstMehrfach() && !vorfruechte.empty()) {
        const TVorfrucht &v = *vorfruechte.front();
        m_name->setText(v.FruchtName());
        m_basis->setText(Zahltext::format(u"Die Nachlieferung bezieht sich auf den Basisertrag von %.2n dt/ha",
                                          QVariantList{v.GetValueExt(QStringLiteral("REST_MITTLERER_ERTRAG"))}));
        abschlagListeFuellen(v.FruchtNr(), v.GetValueInt(QStringLiteral("IND_ABSCHLAG_N_ZWISCHENFRUCHT")));
    } else {
        m_name->clear();
        m_basis->setText(QStringLiteral("Die Nachlieferung bezieht sich auf den jeweiligen Basisertrag der angebauten "
                                        "Kultur."));
        abschlagListeFuellen(-1, 0);
    }
    if (!IstMehrfach() && !schlaege.empty()) {
        const TSchlag &s = *schlaege.front();
        SetKontext(Zahltext::format(u"Schlag:%s Schlaggröße: %.2n", QVariantList{s.Name(), s.Flaeche()}));
        m_k2oBoden->setText(leichterBoden(s.ID()) ? QStringLiteral("Leichter Boden (Bodengruppe 1, 2)")
                                                  : QStringLiteral("Schwerer Boden (Bodengruppe 3-5)"));
    } else {
        SetKontext(QStringLiteral("Mehrere Schläge!"));
        m_k2oBoden->setText(QStringLiteral("Leichter Boden (Bodengruppe 1, 2) oder schwerer Boden (Bodengruppe 3-5) je "
                                           "nach Bodenprobe des Schlags"));
    }
}

void TFmVorkulturEdit::abschlagListeFuellen(int fruchtNr, int code)
{
    m_abschlag->clear();
    if (!m_abschlaege) {
        m_abschlag->setEnabled(false);
        return;
    }
    QStringList eintraege;
    m_abschlaege->GetComboEintraege(eintraege, IstMehrfach() && fruchtNr < 0 ? -1 : fruchtNr);
    m_abschlag->addItems(eintraege);
    m_abschlag->setCurrentIndex(m_abschlaege->GetComboIndex(eintraege, code));
    m_abschlagVorher = m_abschlag->currentIndex();
    m_abschlag->setEnabled((IstMehrfach() && fruchtNr < 0)
                           || TKulturNachSchlageListe::FruchtOeffnet_Abschlag_N_Vor_Zwischenfrucht(fruchtNr));
}

void TFmVorkulturEdit::KulturWaehlen(int katalogZeile)
{
    if (!m_kulturen || katalogZeile < 0 || katalogZeile >= m_kulturen->Count())
        return;
    m_katalogZeile = katalogZeile;
    TVorfrucht katalog;
    const auto &d = Datensaetze();
    const int schlagID = !IstMehrfach() && !d.empty() ? static_cast<const TVorfrucht *>(d.front())->Schlag_ID() : -1;
    katalog.KatalogWerteUebernehmen(*m_kulturen, katalogZeile, leichterBoden(schlagID));
    m_name->setText(katalog.FruchtName());
    m_code->setText(QString::number(katalog.FruchtNr()));
    for (const QString &name : katalogFelder())
        if (TNumEdit *f = Feld(name))
            feldSetzen(f, katalog.GetValueExt(name));
    // Mehrere Schläge: K2O hängt von der Bodenprobe jedes Schlags ab und kommt beim Übernehmen aus dem Katalog.
    if (IstMehrfach())
        feldSetzen(Feld(QStringLiteral("LIEFERUNG_K2O")), -1);
    m_basis->setText(Zahltext::format(u"Die Nachlieferung bezieht sich auf den Basisertrag von %.2n dt/ha",
                                      QVariantList{katalog.GetValueExt(QStringLiteral("REST_MITTLERER_ERTRAG"))}));
    abschlagListeFuellen(katalog.FruchtNr(), 0);
}

int TFmVorkulturEdit::KatalogZeileAuswaehlen(QWidget *parent, const TKulturNachSchlageListe &kulturen,
                                             const QString &anbauUmfang, const QString &titel)
{
    using K = TKulturNachSchlageListe;
    TCustomListe liste;
    for (int i = 0; i < kulturen.Count(); ++i) {
        const QString umfang = kulturen.GetWert(i, K::SpAnbauUmfang);
        if (anbauUmfang.isEmpty() || umfang.isEmpty() || anbauUmfang.contains(umfang))
            liste.Anfuegen(std::make_unique<TNachschlageZeile>(
                kulturen, i, std::vector<int>{-1, K::SpFruchtNr, K::SpFruchtName, K::SpErtragStd}, K::SpFruchtName,
                K::SpFruchtNr));
    }
    std::vector<TRGridSpalte> spalten{
        {.Breite = 20, .Ausrichtung = TAusrichtung::Mitte, .Formatierung = TZellFormat::CheckBox},
        {.Ueberschrift = QStringLiteral("Code"), .Breite = 50, .Ausrichtung = TAusrichtung::Rechts,
         .SpaltenBreitenText = QStringLiteral("200000")},
        {.Ueberschrift = QStringLiteral("Kulturname"), .Breite = 100,
         .SpaltenBreitenText = QStringLiteral("ein breiter Kutlurname")},
        {.Ueberschrift = QStringLiteral(" Ø Ertrag"), .Breite = 50, .Ausrichtung = TAusrichtung::Rechts,
         .SpaltenBreitenText = QStringLiteral("10.000___")},
    };
    TFmAuswahlListe dlg(parent, titel);
    // Nur ein Eintrag, Kästchen links, Suchfeld, Schließen bei Auswahl.
    dlg.initauswahlListe(&liste, spalten, 1, 534, 1, QString());
    if (Meldung::Dienst().Ausfuehren(dlg) != QDialog::Accepted)
        return -1;
    const int i = liste.GetGewaehltenEintrag(0);
    return i < 0 ? -1 : static_cast<const TNachschlageZeile &>(*liste.Items(i)).TabellenZeile();
}

void TFmVorkulturEdit::KulturAuswaehlen()
{
    if (!m_kulturen)
        return;
    const int zeile = KatalogZeileAuswaehlen(this, *m_kulturen, m_anbauUmfang, QStringLiteral("Vorkultur:"));
    if (zeile >= 0)
        KulturWaehlen(zeile);
}

void TFmVorkulturEdit::CodeEingegeben()
{
    const QString code = m_code->text().trimmed();
    if (!m_kulturen || code.isEmpty())
        return;
    const int zeile = m_kulturen->GetZeile(Zahltext::intOder0(code));
    if (zeile >= 0 && zeile != m_katalogZeile)
        KulturWaehlen(zeile);
}

bool TFmVorkulturEdit::abschlagNoetig() const
{
    return !IstMehrfach() && m_abschlag->isEnabled() && m_abschlag->count() > 1
           && m_abschlag->currentText().trimmed().isEmpty();
}

void TFmVorkulturEdit::accept()
{
    const bool ertragFehlt = m_ertrag->Value() == 0.0;
    QString frage = ertragFehlt ? ErtragFehlt : QString();
    if (abschlagNoetig())
        frage += AbschlagFehlt;
    if (!frage.isEmpty() && Meldung::Frage(frage)) {
        if (ertragFehlt)
            m_ertrag->setFocus();
        else
            m_abschlag->setFocus();
        return;
    }
    TFmEditDialog::accept();
}

void TFmVorkulturEdit::NachUebernahme(TWertListe &datensatz)
{
    auto &v = static_cast<TVorfrucht &>(datensatz);
    if (m_kulturen && m_katalogZeile >= 0) {
        // Erst der Katalog, dann wieder, was im Dialog steht (die Felder zeigen die Katalogwerte oder die Eingabe).
        v.KatalogWerteUebernehmen(*m_kulturen, m_katalogZeile, leichterBoden(v.Schlag_ID()));
        EditFelder::Uebernehmen(Zuordnung(), v, [this](const TNumEdit &f) {
            return IstMehrfach() ? f.Value() >= 0.0 : f.Geaendert();
        });
    }
    if (!m_abschlaege)
        return;
    const QString abschlag = m_abschlag->currentText().trimmed();
    if (!abschlag.isEmpty())
        v.SetzeAbschlagZwischenfrucht(*m_abschlaege, abschlag);
    else if (!IstMehrfach() && (m_katalogZeile >= 0 || m_abschlag->currentIndex() != m_abschlagVorher))
        v.AbschlagZwischenfruchtLoeschen();
    else if (m_katalogZeile >= 0)
        v.SetzeAbschlagZwischenfrucht(*m_abschlaege, QString());
}
