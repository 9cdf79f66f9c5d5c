#include "ui/forms/fmkarte.h"

#include "geo/grenzdatei.h"
#include "geo/kartengeometrie.h"
#include "planning/nkulisse.h"
#include "planning/schlagkennzahlen.h"
#include "ui/forms/fmkartenimport.h"
#include "ui/forms/fmnitratgebiet.h"
#include "ui/forms/fmschlag.h"
#include "ui/widgets/kartenansicht.h"
#include "ui/widgets/meldung.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString DateiFilter = QStringLiteral("Geodaten (*.shp *.gpkg *.geojson *.json *.gml *.kml);;Alle Dateien (*)");

std::vector<TRGridSpalte> spalten()
{
    using A = TAusrichtung;
    using F = TZellFormat;
    return {
        {.Ueberschrift = QStringLiteral("Ohne Feldgrenze"), .Breite = 100, .HerkunftStr = QStringLiteral("SCHLAGNAME"),
         .SpaltenBreitenText = QStringLiteral("ein Schlagname adfdfsdf")},
        {.Ueberschrift = QStringLiteral("FLIK-Nummer"), .Breite = 80, .HerkunftStr = QStringLiteral("SCHLAG_NR"),
         .SpaltenBreitenText = QStringLiteral("DENILI0512345678")},
        {.Ueberschrift = QStringLiteral("ha"), .Breite = 20, .Ausrichtung = A::Rechts, .Formatierung = F::Zahl2,
         .HerkunftStr = QStringLiteral("FLAECHE"), .SpaltenBreitenText = QStringLiteral("1.000,00")},
    };
}

// Das Layout, das w unmittelbar enthält, und die Stelle darin (gesucht durch alle verschachtelten Layouts).
std::pair<QBoxLayout *, int> layoutMit(QLayout *l, QWidget *w)
{
    if (!l)
        return {nullptr, -1};
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *item = l->itemAt(i);
        if (item->widget() == w)
            return {qobject_cast<QBoxLayout *>(l), i};
        if (auto r = layoutMit(item->layout(), w); r.first)
            return r;
    }
    return {nullptr, -1};
}

} // namespace

TFmKarte::TFmKarte(QWidget *owner, const TFormularKontext &kontext)
    : TFmListenFormular(owner, kontext)
    , m_karte(new TKartenAnsicht(this))
    , m_mass(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Karte:"));
    SetBearbeitung({.Listen = {TBetriebsjahrListe::Schlaege, TBetriebsjahrListe::SchlagGrenzen}, .NeuRechnen = true});
    SetSpalten(spalten());
    SetTastaturHilfe({QStringLiteral("Mausrad => vergrößern, verkleinern"), QStringLiteral("Ziehen => verschieben"),
                      QStringLiteral("Klick => Schlag wählen"), QStringLiteral("Doppelklick => Schlag bearbeiten")});

    // Karte neben die Liste der Schläge ohne Grenze: ein Teiler an die Stelle des Gitters.
    auto *teiler = new QSplitter(Qt::Horizontal, this);
    if (auto [box, stelle] = layoutMit(Inhalt(), Gitter()); box) {
        box->removeWidget(Gitter());
        teiler->addWidget(m_karte);
        teiler->addWidget(Gitter());
        box->insertWidget(stelle, teiler, 1);
    }
    teiler->setStretchFactor(0, 4);
    teiler->setStretchFactor(1, 1);

    auto *leiste = new QHBoxLayout;
    leiste->addWidget(new QLabel(QStringLiteral("Färben nach:"), this));
    for (TKartenMass m : TKartenLegende::Masse())
        m_mass->addItem(TKartenLegende::Name(m), int(m));
    m_mass->setCurrentIndex(m_mass->findData(int(TKartenLegende::Gewaehlt())));
    connect(m_mass, &QComboBox::currentIndexChanged, this, [this] {
        TKartenLegende::SetGewaehlt(Mass());
        faerben();
    });
    leiste->addWidget(m_mass);
    auto *alles = new QPushButton(QStringLiteral("&alles zeigen"), this);
    connect(alles, &QPushButton::clicked, m_karte, &TKartenAnsicht::AllesZeigen);
    leiste->addWidget(alles);
    leiste->addStretch(1);
    Inhalt()->insertLayout(1, leiste);

    BearbeitungsKnopf(QStringLiteral("Feldgrenzen &einlesen …"), [this] { GrenzenEinlesen(); });
    BearbeitungsKnopf(QStringLiteral("&Nitratgebiet …"), [this] { NitratgebietEinlesen(); });
    connect(m_karte, &TKartenAnsicht::SchlagGeoeffnet, this, &TFmKarte::SchlagOeffnen);
    if (!Arbeitskopie())
        return;
    FilterBeimOeffnen();
    karteAufbauen();
    GridNeuAufbauen();
}

TKartenMass TFmKarte::Mass() const
{
    return TKartenMass(m_mass->currentData().toInt());
}

void TFmKarte::SetMass(TKartenMass m)
{
    m_mass->setCurrentIndex(m_mass->findData(int(m)));
}

void TFmKarte::karteAufbauen()
{
    if (!Arbeitskopie())
        return;
    QHash<int, QString> namen;
    for (const TSchlag *s : Arbeitskopie()->Schlaege)
        namen.insert(s->ID(), s->Name());
    m_karte->SetFlaechen(TKartenGeometrie::Flaechen(*Arbeitskopie()), namen);
    faerben();
    sichtbarkeit();
}

void TFmKarte::faerben()
{
    if (Arbeitskopie())
        m_karte->SetFaerbung(TKartenLegende::Faerben(TSchlagKennzahlen::Berechnen(*Arbeitskopie()), Mass()));
}

void TFmKarte::sichtbarkeit()
{
    QSet<int> ids;
    if (Arbeitskopie())
        for (const TSchlag *s : Arbeitskopie()->Schlaege)
            if (SchlagSichtbar(s))
                ids.insert(s->ID());
    m_karte->SetSichtbar(ids, !Gefiltert());
}

std::vector<TGridZeile> TFmKarte::ZeilenErstellen()
{
    std::vector<TGridZeile> zeilen;
    m_ohneGrenze = 0;
    if (!Arbeitskopie())
        return zeilen;
    sichtbarkeit();
    for (TSchlag *s : Arbeitskopie()->Schlaege)
        if (SchlagSichtbar(s) && !Arbeitskopie()->SchlagGrenzen.Grenze(s->ID())) {
            zeilen.push_back({.Quellen = {{0, s}}, .Kennung = QString::number(s->ID())});
            ++m_ohneGrenze;
        }
    return zeilen;
}

QString TFmKarte::InfoText() const
{
    if (!Arbeitskopie())
        return {};
    return QStringLiteral("%1 Schläge mit Feldgrenze, %2 ohne%3")
        .arg(Arbeitskopie()->SchlagGrenzen.Count())
        .arg(m_ohneGrenze)
        .arg(Gefiltert() ? QStringLiteral(" (gefiltert)") : QString());
}

void TFmKarte::Neuaufbau()
{
    GridNeuAufbauen();
    karteAufbauen();
}

void TFmKarte::Bearbeiten(const std::vector<const TGridZeile *> &zeilen)
{
    if (!zeilen.empty() && zeilen.front()->Haupt())
        SchlagOeffnen(static_cast<const TSchlag *>(zeilen.front()->Haupt())->ID());
}

void TFmKarte::SchlagOeffnen(int schlagID)
{
    if (!Arbeitskopie())
        return;
    TSchlag *s = Arbeitskopie()->Schlaege.GetSchlag(schlagID, false);
    if (!s)
        return;
    Aendern([&] {
        TFmSchlag d(this, *Arbeitskopie());
        d.Zeigen({s});
        return d.Ausfuehren();
    });
}

void TFmKarte::Speichern()
{
    if (!Arbeitskopie() || !Betrieb())
        return;
    // Wie im Schlagformular: eine geänderte N-Kulisse wird nach dem Speichern gemeldet.
    const QString nKulisse = TNKulisse::Check_Aenderung_N_Kulisse(*Betrieb(), Arbeitskopie()->Schlaege);
    TFmArbeitsformular::Speichern();
    if (!nKulisse.isEmpty())
        Meldung::Info(nKulisse);
}

bool TFmKarte::vorDemEinlesen()
{
    if (!Betrieb() || !DM() || !Arbeitskopie())
        return false;
    if (Geaendert()) {
        Meldung::Info(QStringLiteral("Bitte zuerst die Änderungen an den Schlägen speichern (OK) oder verwerfen."));
        return false;
    }
    return true;
}

void TFmKarte::ausBetriebUebernehmen(const std::vector<TBetriebsjahrListe> &listen)
{
    for (TBetriebsjahrListe l : listen)
        Arbeitskopie()->ListeKopieren(*Betrieb(), l);
    Neuaufbau();
}

void TFmKarte::GrenzenEinlesen()
{
    if (!vorDemEinlesen())
        return;
    const QStringList dateien = Meldung::Dienst().Dateien(QStringLiteral("Feldgrenzen einlesen"), QString(), DateiFilter);
    if (dateien.isEmpty())
        return;
    TGrenzDatei::TOptionen o;
    std::optional<TGrenzDatei> datei;
    Meldung::Versuche([&] {
        try {
            datei = TGrenzDatei::Lesen(dateien.front(), o);
        } catch (const TOhneKoordinatensystem &e) {
            bool ok = false;
            const int epsg = QInputDialog::getInt(this, QStringLiteral("Koordinatensystem"),
                                                  e.Meldung() + QStringLiteral("\n\nEPSG-Code:"), TGrenzDatei::VorschlagEPSG,
                                                  1, 999999, 1, &ok);
            if (!ok)
                return;
            o.EPSG = epsg;
            datei = TGrenzDatei::Lesen(dateien.front(), o);
        }
    });
    if (!datei)
        return;
    if (!datei->Hinweise.isEmpty())
        Meldung::Text(QStringLiteral("Feldgrenzen einlesen"), QStringLiteral("Hinweise zur Datei:"), datei->Hinweise.join(u'\n'));
    TFmKartenImport d(this, *Betrieb(), *DM(), std::move(*datei));
    if (Meldung::Dienst().Ausfuehren(d) != QDialog::Accepted || d.Meldung().isEmpty())
        return;
    ausBetriebUebernehmen({TBetriebsjahrListe::Schlaege, TBetriebsjahrListe::BodenProben, TBetriebsjahrListe::VorFruechte,
                           TBetriebsjahrListe::VorjahresDuenger, TBetriebsjahrListe::SchlagGrenzen});
    Meldung::Info(d.Meldung());
}

void TFmKarte::NitratgebietEinlesen()
{
    if (!vorDemEinlesen())
        return;
    const QStringList dateien = Meldung::Dienst().Dateien(QStringLiteral("Nitratgebiet einlesen"), QString(), DateiFilter);
    if (dateien.isEmpty())
        return;
    std::unique_ptr<TFmNitratgebiet> d;
    int epsg = 0;
    Meldung::Versuche([&] {
        try {
            d = std::make_unique<TFmNitratgebiet>(this, *Betrieb(), *DM(), dateien.front(), epsg);
        } catch (const TOhneKoordinatensystem &e) {
            bool ok = false;
            epsg = QInputDialog::getInt(this, QStringLiteral("Koordinatensystem"), e.Meldung() + QStringLiteral("\n\nEPSG-Code:"),
                                        TGrenzDatei::VorschlagEPSG, 1, 999999, 1, &ok);
            if (ok)
                d = std::make_unique<TFmNitratgebiet>(this, *Betrieb(), *DM(), dateien.front(), epsg);
        }
    });
    if (!d || Meldung::Dienst().Ausfuehren(*d) != QDialog::Accepted || d->Meldung().isEmpty())
        return;
    ausBetriebUebernehmen({TBetriebsjahrListe::Schlaege, TBetriebsjahrListe::Fruechte});
    Meldung::Info(d->Meldung());
}
