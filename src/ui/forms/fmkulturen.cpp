#include "ui/forms/fmkulturen.h"

#include "app/entwicklermodus.h"
#include "calc/bedarfsanzeige.h"
#include "calc/bedarfsrechnerhalter.h"
#include "calc/herbstduengungspruefung.h"
#include "config/pfade.h"
#include "core/textdatei.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "farm/kulturindex.h"
#include "planning/kulturanbau.h"
#include "planning/nkulisse.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/nachschlagedatei.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"
#include "ui/widgets/auswahlliste.h"
#include "ui/print/fmauswertung.h"
#include "ui/forms/fmkulturedit.h"
#include "ui/widgets/meldung.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

const QColor Silber(0xC0, 0xC0, 0xC0);
const QColor Hell3D(0xE3, 0xE3, 0xE3);
const QColor Aqua(0x00, 0xFF, 0xFF);

std::vector<TRGridSpalte> spalten()
{
    using A = TAusrichtung;
    using F = TZellFormat;
    const auto schlag = TQuelle::Schlag;
    const auto kultur = TQuelle::Kultur;
    const QString bedarf = QStringLiteral("Düngerbedarf");
    const auto bedarfsSpalte = [&](const QString &kopf, const QString &wert) {
        return TRGridSpalte{.Ueberschrift = kopf, .Breite = 50, .Ausrichtung = A::Rechts, .Formatierung = F::Zahl0,
                            .HerkunftStr = wert, .HerkunftInt = kultur, .SpaltenBreitenText = QStringLiteral("999,00 "),
                            .Gruppe = bedarf};
    };
    return {
        {.Ueberschrift = QStringLiteral("Nr."), .Breite = 25, .Ausrichtung = A::Rechts, .HerkunftStr = QStringLiteral("SORT_ID"),
         .HerkunftInt = schlag, .SpaltenBreitenText = QStringLiteral("2000")},
        {.Ueberschrift = QStringLiteral("Nr. Flächen-;antrag"), .Breite = 25, .Ausrichtung = A::Rechts,
         .HerkunftStr = QStringLiteral("SCHLAG_NR_ANTRAG"), .HerkunftInt = schlag, .SpaltenBreitenText = QStringLiteral("2000")},
        {.Ueberschrift = QStringLiteral("Schlagname;(Bodenart)"), .Breite = 100, .HerkunftStr = QStringLiteral("_ANZ"),
         .HerkunftInt = schlag, .SpaltenBreitenText = QStringLiteral("ein Schlagname")},
        {.Ueberschrift = QStringLiteral("Schlag-;größe (ha)"), .Breite = 20, .Ausrichtung = A::Rechts,
         .Formatierung = F::Zahl2, .HerkunftStr = QStringLiteral("FLAECHE"), .HerkunftInt = schlag,
         .SpaltenBreitenText = QStringLiteral("000,00")},
        {.Ueberschrift = QStringLiteral("Vorjahreskultur "), .Breite = 100,
         .SpaltenBreitenText = QStringLiteral("Vorjahreskultur Vorjahreskultur ")},
        {.Breite = 20, .Ausrichtung = A::Rechts, .Formatierung = F::Knoten},
        {.Ueberschrift = QStringLiteral("aktuelle Kulturen"), .Breite = 120, .Ausrichtung = A::Rechts,
         .HerkunftStr = QStringLiteral("FRUCHTNAME"), .HerkunftInt = kultur,
         .SpaltenBreitenText = QStringLiteral("Fruchtname kann lang sein")},
        {.Ueberschrift = QStringLiteral("Code"), .Breite = 25, .Ausrichtung = A::Rechts,
         .HerkunftStr = QStringLiteral("FRUCHTNR"), .HerkunftInt = kultur, .SpaltenBreitenText = QStringLiteral("Code 12")},
        {.Ueberschrift = QStringLiteral("Sorte"), .Breite = 50, .Ausrichtung = A::Mitte, .HerkunftStr = QStringLiteral("SORTE"),
         .HerkunftInt = kultur, .SpaltenBreitenText = QStringLiteral("Sortenname")},
        {.Ueberschrift = QStringLiteral("Ertrag FM|TM;[dt / ha]"), .Breite = 50, .Ausrichtung = A::Mitte,
         .Formatierung = F::Zahl0, .HerkunftStr = QStringLiteral("ERNTEMENGE"), .HerkunftInt = kultur,
         .SpaltenBreitenText = QStringLiteral("9.999,00 ")},
        {.Ueberschrift = QStringLiteral("Nmin kg;Nmin/ha"), .Breite = 50, .Ausrichtung = A::Mitte, .Formatierung = F::Zahl0,
         .HerkunftStr = QStringLiteral("N_MIN"), .HerkunftInt = kultur, .SpaltenBreitenText = QStringLiteral("9.999,00 ")},
        bedarfsSpalte(QStringLiteral("N;[kg/ha]"), QStringLiteral("N_BEDARF_NETTO")),
        bedarfsSpalte(QStringLiteral("P2O5;[kg/ha]"), QStringLiteral("P_BEDARF_NETTO")),
        bedarfsSpalte(QStringLiteral("K2O;[kg/ha]"), QStringLiteral("K_BEDARF_NETTO")),
        bedarfsSpalte(QStringLiteral("MgO;[kg/ha]"), QStringLiteral("MG_BEDARF_NETTO")),
        bedarfsSpalte(QStringLiteral("S;[kg/ha]"), QStringLiteral("S_BEDARF_NETTO")),
        bedarfsSpalte(QStringLiteral("CaO;[kg/ha]"), QStringLiteral("CAO_BEDARF_NETTO")),
        {.Ueberschrift = QStringLiteral("P2O5;[kg/ha]"), .Breite = 50, .Ausrichtung = A::Mitte, .Formatierung = F::Zahl0,
         .HerkunftStr = QStringLiteral("P2O5_ABFUHR"), .HerkunftInt = kultur, .SpaltenBreitenText = QStringLiteral("9.999,00 "),
         .Gruppe = QStringLiteral("Abfuhr")},
    };
}

// Kulturen, Schläge, Abgleich der Zuteilungen, Weidetiere und Pflanzenschutz: was das Speichern schreibt.
std::vector<TBetriebsjahrListe> kulturListen()
{
    using L = TBetriebsjahrListe;
    return {L::Fruechte,          L::Schlaege,         L::OrgDungZuteilung,     L::MinDungZuteilung,
            L::DokuOrgDungZuteilung, L::DokuMinDungZuteilung, L::WeideTiere, L::DokuPflanzenschutz};
}

QString schlagKennung(int id)
{
    return QStringLiteral("S") + QString::number(id);
}

QString kulturKennung(const TFrucht &f)
{
    return QStringLiteral("K") + QString::number(f.Schlag_ID()) + u'-' + QString::number(f.Frucht_ID());
}

} // namespace

TFmKulturen::TFmKulturen(QWidget *owner, const TFormularKontext &kontext)
    : TFmListenFormular(owner, kontext)
    , m_gewaesserschutz(new QCheckBox(QStringLiteral("Gewässerschutzempfehlung"), this))
{
    setWindowTitle(QStringLiteral("Anbaudaten:"));
    setProperty("HilfeNummer", 4);
    // Beim Öffnen: Herbstdüngung der Kulturen des Betriebsjahrs prüfen; nur wenn sie etwas zurücknahm,
    // werden die Kulturen gespeichert (in einer Transaktion, übernommen erst nach dem Festschreiben).
    if (Betrieb() && DM()) {
        QString herbst;
        try {
            auto stand = Betrieb()->CreateCopy();
            herbst = Herbstduengungspruefung::HerbstduengungenUeberpruefen(
                GetBedarfsRechner(QString::number(stand->GetDuengeJahr())), stand->Fruechte, stand->Schlaege,
                stand->BodenProben, stand->DokuMinDungZuteilung, stand->DokuOrgDungZuteilung);
            if (!herbst.isEmpty()) {
                TTransaktion t(DM()->Verbindung());
                stand->FruechteSpeichern(*DM());
                t.Commit();
                Betrieb()->ListeTauschen(*stand, TBetriebsjahrListe::Fruechte);
            }
        } catch (const std::exception &e) {
            Meldung::Fehler(Meldung::Fehlertext(e));
        }
        if (!herbst.isEmpty())
            Meldung::Text(QStringLiteral("Meldungen zu den Kulturen:"),
                          QStringLiteral("Bitte die Informationen zu den Kulturen prüfen."),
                          QStringLiteral("Bitte folgende Informationen zur Herbstdüngung prüfen:\r\n") + herbst);
    }
    SetBearbeitung({.Listen = kulturListen(), .NeuRechnen = true});
    SetSpalten(spalten());
    // Fest im Blick beim waagrechten Rollen: Schlag und Kultur.
    SetSchluesselSpalten({0, 2, 5, 6});
    SetTastaturHilfe({QStringLiteral("Tastenkombinationen:"), QStringLiteral("ALT F  => Filterformular aufrufen"),
                      QStringLiteral("ALT A  => Alle Schläge u. Kulturen zeigen"),
                      QStringLiteral("+      => Kultur hinzufügen"), QStringLiteral("-      => Kultur löschen"),
                      QStringLiteral("Enter  => Kultur bearbeiten"), QStringLiteral("F1     => Hilfe")});
    auto *oben = new QHBoxLayout;
    auto *auf = new QPushButton(QStringLiteral("Aufklappen"), this);
    auto *zu = new QPushButton(QStringLiteral("Zuklappen"), this);
    oben->addWidget(auf);
    oben->addWidget(zu);
    oben->addWidget(m_gewaesserschutz);
    oben->addStretch(1);
    Inhalt()->insertLayout(0, oben);
    connect(auf, &QPushButton::clicked, this, [this] { Modell()->AllesAufklappen(true); });
    connect(zu, &QPushButton::clicked, this, [this] { Modell()->AllesAufklappen(false); });
    // Die Empfehlung schaltet nur die Anzeige um; das Kennzeichen des Betriebs bleibt.
    m_gewaesserschutz->setChecked(Betrieb() && Betrieb()->GewaesserSchutz);
    connect(m_gewaesserschutz, &QCheckBox::toggled, this, [this] { GridNeuAufbauen(); });

    BearbeitungsKnopf(QStringLiteral("Kultur &hinzufügen"), [this] { KulturHinzufuegen(); });
    BearbeitungsKnopf(QStringLiteral("Kultur &löschen"), [this] { KulturenLoeschen(); });
    BearbeitungsKnopf(QStringLiteral("Kultur(en) &bearbeiten"), [this] { KulturenBearbeiten(); });
    m_btDrucken = BearbeitungsKnopf(QStringLiteral("Schlag &drucken"), [this] { SchlagDrucken(); });
    m_btErsetzen = BearbeitungsKnopf(QStringLiteral("Kultur &ersetzen"), [this] { KulturenErsetzen(); });
    bool entwickler = false;
    try {
        entwickler = TEntwicklerModus::Aktiv();
    } catch (const std::exception &) {
        // Ohne lesbare Konfiguration kein Entwicklerbefehl.
    }
    m_btErsetzen->setVisible(entwickler);
    BearbeitungsKnopf(QStringLiteral("N-min Vd-LUFA eingeben"), [] {})->hide();

    Gitter()->SetPlusMinusBearbeitet(true);
    Gitter()->installEventFilter(this);
    Modell()->SetZellFunktion([this](const TGridZeile &z, int spalte, int rolle) { return zelle(z, spalte, rolle); });
    if (!Arbeitskopie())
        return;
    const int jahr = Arbeitskopie()->GetDuengeJahr();
    try {
        m_katalog = TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(), QString::number(jahr));
        m_auswahl = KulturAuswahlListeFuellen(*m_katalog, Arbeitskopie()->AnbauUmfang);
    } catch (const std::exception &e) {
        Meldung::Fehler(Meldung::Fehlertext(e));
    }
    Arbeitskopie()->Schlaege.SetSchlagNameAnzeige(Arbeitskopie()->BodenProben);
    ArbeitskopieNeuRechnen();
    FilterBeimOeffnen();
    GridNeuAufbauen();
    Modell()->AllesAufklappen(true);
}

TFmKulturen::~TFmKulturen() = default;

const TBedarfsRechner *TFmKulturen::rechner() const
{
    if (!Arbeitskopie())
        return nullptr;
    try {
        return &GetBedarfsRechner(QString::number(Arbeitskopie()->GetDuengeJahr()));
    } catch (const std::exception &) {
        return nullptr;
    }
}

std::vector<TRGridSpalte> TFmKulturen::SpaltenErstellen() const
{
    std::vector<TRGridSpalte> s = TFmListenFormular::SpaltenErstellen();
    if (m_gewaesserschutz->isChecked())
        s[SpN].HerkunftStr = QStringLiteral("N_BEDARF_NETTO_GWS");
    return s;
}

std::vector<TSchlag *> TFmKulturen::angezeigteSchlaege() const
{
    std::vector<TSchlag *> r;
    if (!Arbeitskopie())
        return r;
    for (TSchlag *s : Arbeitskopie()->Schlaege)
        if (!s->Inaktiv() && SchlagSichtbar(s))
            r.push_back(s);
    std::stable_sort(r.begin(), r.end(),
                     [](const TSchlag *a, const TSchlag *b) { return TSchlagListe::SchlagComparer(*a, *b) < 0; });
    return r;
}

std::vector<TGridZeile> TFmKulturen::ZeilenErstellen()
{
    std::vector<TGridZeile> zeilen;
    if (!Arbeitskopie())
        return zeilen;
    // Die Kulturen je Schlag einmal verzeichnet statt je Schlag in der ganzen Liste gesucht.
    const TKulturIndex kulturen(Arbeitskopie()->Fruechte);
    for (TSchlag *s : angezeigteSchlaege()) {
        zeilen.push_back({.Quellen = {{int(TQuelle::Schlag), s}}, .Kennung = schlagKennung(s->ID()), .Farbe = Silber});
        for (TFrucht *f : kulturen.Kulturen(s->ID())) {
            if (!KulturSichtbar(f))
                continue;
            TGridZeile z{.Quellen = {{int(TQuelle::Kultur), f}}, .Kennung = kulturKennung(*f), .Ebene = 1};
            for (int sp = SpN; sp <= SpN + 5; ++sp)
                z.ZellFarben[sp] = Hell3D;
            if (f->IstErsteHauptFrucht() && f->N_MinEingabeMoeglich())
                z.ZellFarben[SpNMin] = Aqua;
            zeilen.push_back(std::move(z));
        }
    }
    return zeilen;
}

QVariant TFmKulturen::zelle(const TGridZeile &z, int spalte, int rolle) const
{
    if (rolle != Qt::DisplayRole)
        return {};
    const auto *schlag = static_cast<const TSchlag *>(z.Quellen.count(int(TQuelle::Schlag)) ? z.Quelle(TQuelle::Schlag) : nullptr);
    const auto *kultur = static_cast<const TFrucht *>(z.Quellen.count(int(TQuelle::Kultur)) ? z.Quelle(TQuelle::Kultur) : nullptr);
    if (spalte == 3 && schlag)
        return Zahltext::format(u"%.2n", schlag->Flaeche()) + (schlag->WSG() ? QStringLiteral(" WSG") : QString());
    if (spalte == SpVorjahr) {
        if (schlag && Arbeitskopie()) {
            const auto &vf = Arbeitskopie()->VorFruechte;
            for (int i = vf.Count() - 1; i >= 0; --i)
                if (vf.Items(i)->Schlag_ID() == schlag->ID())
                    return vf.Items(i)->FruchtName();
            return QString();
        }
        if (kultur)
            return kultur->HerbstDuengung() ? QStringLiteral("Herbstdüngung") : QString();
    }
    // Ein negativer Nettobedarf an P2O5, K2O oder MgO ist ein Überschuss, kein Bedarf.
    if (kultur && spalte >= 0 && size_t(spalte) < Modell()->Spalten().size()) {
        const TRGridSpalte &sp = Modell()->Spalten()[size_t(spalte)];
        if (sp.HerkunftInt == TQuelle::Kultur && Bedarfsanzeige::GiltFuer(sp.HerkunftStr)) {
            const double netto = kultur->GetValueExt(sp.HerkunftStr);
            return Bedarfsanzeige::Text(netto, sp.ZahlText(netto));
        }
    }
    return {};
}

QString TFmKulturen::InfoText() const
{
    const std::vector<TSchlag *> schlaege = angezeigteSchlaege();
    double flaeche = 0;
    for (const TSchlag *s : schlaege)
        flaeche += s->Flaeche();
    return SchlagInfoText(int(schlaege.size()), flaeche, Gefiltert());
}

void TFmKulturen::AlleZeigen()
{
    TFmListenFormular::AlleZeigen();
    Modell()->AllesAufklappen(true);
}

std::vector<TSchlag *> TFmKulturen::gewaehlteSchlaege() const
{
    std::vector<TSchlag *> r;
    for (int i : Gitter()->AusgewaehlteZeilen())
        if (const TGridZeile *z = Modell()->Zeile(i); z && z->Ebene == 0 && z->Quellen.count(int(TQuelle::Schlag)))
            r.push_back(static_cast<TSchlag *>(z->Quelle(TQuelle::Schlag)));
    return r;
}

std::vector<TFrucht *> TFmKulturen::gewaehlteKulturen() const
{
    std::vector<TFrucht *> r;
    for (int i : Gitter()->AusgewaehlteZeilen())
        if (const TGridZeile *z = Modell()->Zeile(i); z && z->Ebene == 1)
            r.push_back(static_cast<TFrucht *>(z->Quelle(TQuelle::Kultur)));
    return r;
}

TSchlag *TFmKulturen::aktuellerSchlag() const
{
    const TGridZeile *z = Modell()->Zeile(Gitter()->currentIndex().row());
    if (!z || !Arbeitskopie())
        return nullptr;
    if (z->Quellen.count(int(TQuelle::Schlag)))
        return static_cast<TSchlag *>(z->Quelle(TQuelle::Schlag));
    const auto *f = static_cast<const TFrucht *>(z->Quelle(TQuelle::Kultur));
    return f ? Arbeitskopie()->Schlaege.FindeSchlag(f->Schlag_ID()) : nullptr;
}

void TFmKulturen::NachAenderung(TBetrieb &kopie)
{
    // Herbstdüngung und Kulturen der Arbeitskopie prüfen; die Befunde sieht der Benutzer gesammelt.
    QString herbst;
    if (const TBedarfsRechner *r = rechner())
        herbst = Herbstduengungspruefung::HerbstduengungenUeberpruefen(*r, kopie.Fruechte, kopie.Schlaege, kopie.BodenProben,
                                                                        kopie.DokuMinDungZuteilung,
                                                                        kopie.DokuOrgDungZuteilung);
    QString text = kopie.CheckKulturen(&kopie.Fruechte, &kopie.Schlaege) + QStringLiteral("\r\n\r\n");
    if (!herbst.isEmpty())
        text += QStringLiteral("Bitte folgende Informationen zur Herbstdüngung prüfen:\r\n") + herbst
                + QStringLiteral("\r\n\r\n");
    if (!text.trimmed().isEmpty())
        Meldung::Text(QStringLiteral("Meldungen zu den Kulturen:"),
                      QStringLiteral("Bitte die Informationen zu den Kulturen prüfen."), text);
    kopie.Schlaege.SetSchlagNameAnzeige(kopie.BodenProben);
}

std::unique_ptr<TFrucht> TFmKulturen::kulturWaehlen(bool ohneZweitfruechte)
{
    if (!m_katalog)
        return nullptr;
    m_letzteAuswahl = TKulturAnbau::Auswahl(m_auswahl, *m_katalog, ohneZweitfruechte);
    TCustomListe liste;
    for (const TKulturWahl &w : m_letzteAuswahl) {
        struct TZeile : TCustomObjZeile
        {
            TKulturWahl Wahl;
            QString getZelleText(int spalte) const override { return Wahl.getZelleText(spalte); }
            bool FilternErfolgreich(const QString &s) const override { return Wahl.FilternErfolgreich(s); }
            std::unique_ptr<TCustomObjZeile> Klonen() const override
            {
                auto z = std::make_unique<TZeile>();
                z->CopyFrom(*this);
                z->Wahl = Wahl;
                return z;
            }
        };
        auto z = std::make_unique<TZeile>();
        z->Wahl = w;
        z->Waehlbar = true;
        liste.Anfuegen(std::move(z));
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
    TFmAuswahlListe dlg(this, QStringLiteral("Kultur wählen:"));
    dlg.initauswahlListe(&liste, spalten, 1, 534, 1, QString());
    if (Meldung::Dienst().Ausfuehren(dlg) != QDialog::Accepted)
        return nullptr;
    const int i = liste.GetGewaehltenEintrag(0);
    if (i < 0 || size_t(i) >= m_letzteAuswahl.size())
        return nullptr;
    return TKulturAnbau::NeueKultur(*m_katalog, Zahltext::intOder0(m_letzteAuswahl[size_t(i)].Code_), *Arbeitskopie());
}

void TFmKulturen::KulturHinzufuegen()
{
    if (!Arbeitskopie() || !m_katalog)
        return;
    const std::vector<TSchlag *> schlaege = gewaehlteSchlaege();
    if (schlaege.empty()) {
        Meldung::Info(QStringLiteral("Bitte einen oder mehrere Schläge auswählen, bevor Sie Kulturen anfügen."));
        return;
    }
    TBetrieb &kopie = *Arbeitskopie();
    const bool ohneZweit = schlaege.size() == 1 && !kopie.Fruechte.HauptKulturVorhanden(schlaege.front()->ID());
    std::unique_ptr<TFrucht> vorlage = kulturWaehlen(ohneZweit);
    if (!vorlage)
        return;
    TFmKulturEdit dlg(this, kopie, *m_katalog, rechner());
    dlg.Zeigen({vorlage.get()}, schlaege.size() == 1 ? schlaege.front() : nullptr);
    if (!dlg.Ausfuehren())
        return;
    const bool zweitfrucht = m_katalog->IstZweitfrucht(vorlage->FruchtNr());
    QString abgelehnt;
    QString waehlen;
    Aendern([&] {
        bool angefuegt = false;
        for (const TSchlag *s : schlaege) {
            TFrucht *neu = nullptr;
            const QString text = TKulturAnbau::KulturAnfuegen(kopie, *vorlage, *s, zweitfrucht, rechner(), &neu);
            if (!text.isEmpty())
                abgelehnt += text + QStringLiteral("\r\n");
            if (neu) {
                angefuegt = true;
                waehlen = kulturKennung(*neu);
            }
        }
        return angefuegt;
    });
    if (!waehlen.isEmpty())
        GridNeuAufbauen(waehlen);
    if (!abgelehnt.isEmpty())
        Meldung::Text(QStringLiteral("Kultur anfügen:"), QString(), abgelehnt);
}

void TFmKulturen::Bearbeiten(const std::vector<const TGridZeile *> &)
{
    KulturenBearbeiten();
}

void TFmKulturen::KulturenBearbeiten()
{
    const std::vector<TFrucht *> kulturen = gewaehlteKulturen();
    if (kulturen.empty() || !Arbeitskopie() || !m_katalog)
        return;
    TBetrieb &kopie = *Arbeitskopie();
    TFmKulturEdit dlg(this, kopie, *m_katalog, rechner());
    dlg.Zeigen(kulturen, kulturen.size() == 1 ? kopie.Schlaege.FindeSchlag(kulturen.front()->Schlag_ID()) : nullptr);
    QString meldungen;
    Aendern([&] {
        if (!dlg.Ausfuehren())
            return false;
        kopie.Fruechte.MarkiereErsteHauptFruechteJeSchlag();
        // § 3 (3): Zuschlag höchstens 10 % des Bedarfs, höchstens 15 kg N/ha (nach der Rechnung geprüft).
        return true;
    });
    if (!dlg.result())
        return;
    for (TFrucht *f : kopie.Fruechte) {
        const TSchlag *s = kopie.Schlaege.FindeSchlag(f->Schlag_ID());
        const QString t = f->CheckParagraf3(s && s->N_Rot());
        if (!t.isEmpty())
            meldungen += f->MeldungsBezeichnung() + QStringLiteral(": ") + t + QStringLiteral("\r\n");
    }
    if (!meldungen.isEmpty()) {
        Meldung::Text(QString(), QString(), meldungen);
        ArbeitskopieNeuRechnen();
        GridNeuAufbauen();
    }
}

void TFmKulturen::KulturenLoeschen()
{
    const std::vector<TFrucht *> weg = gewaehlteKulturen();
    if (weg.empty() || !Arbeitskopie())
        return;
    TBetrieb &kopie = *Arbeitskopie();
    QString frage = TKulturAnbau::LoeschFrage(kopie, {weg.begin(), weg.end()});
    if (frage.isEmpty())
        frage = weg.size() > 1 ? QStringLiteral("Sollen die gewählten Kulturen gelöscht werden?")
                               : QStringLiteral("Soll die gewählte Kultur gelöscht werden?");
    ZeilenLoeschen(frage, [&] {
        for (TFrucht *f : weg)
            kopie.Fruechte.Remove(f);
        kopie.Fruechte.CheckSonderfaelle_N_Abzug_Anbau_Nach_Juni();
        if (Gefiltert())
            FilterAnwenden(true);
        return true;
    });
}

void TFmKulturen::KulturenErsetzen()
{
    const std::vector<TFrucht *> kulturen = gewaehlteKulturen();
    if (kulturen.empty()) {
        Meldung::Info(QStringLiteral("Bitte eine oder mehrere Kulturen auswählen, bevor Sie Kulturen ersetzen."));
        return;
    }
    if (!Arbeitskopie() || !m_katalog)
        return;
    TBetrieb &kopie = *Arbeitskopie();
    std::unique_ptr<TFrucht> vorlage = kulturWaehlen(false);
    if (!vorlage)
        return;
    TFmKulturEdit dlg(this, kopie, *m_katalog, rechner());
    dlg.Zeigen({vorlage.get()}, nullptr);
    if (!dlg.Ausfuehren())
        return;
    QString texte;
    Aendern([&] {
        for (TFrucht *f : kulturen) {
            const QString t = TKulturAnbau::KulturErsetzen(kopie, *f, *vorlage, rechner());
            if (!t.isEmpty())
                texte += t + QStringLiteral("\r\n");
        }
        return true;
    });
    if (!texte.isEmpty())
        Meldung::Text(QStringLiteral("Kultur ersetzen:"), QString(), texte);
}

void TFmKulturen::SchlagDrucken()
{
    if (!Betrieb() || !DM())
        return;
    const TSchlag *s = aktuellerSchlag();
    if (!s)
        return;
    const int id = s->ID();
    if (FuerDenDruckSpeichern())
        TFmAuswertung::SchlagDrucken(*Betrieb(), *DM(), id, this, m_druck);
}

QString TFmKulturen::DiagnoseSchreiben()
{
    const TSchlag *s = aktuellerSchlag();
    if (!s || !Arbeitskopie())
        return {};
    std::vector<const TFrucht *> kulturen;
    for (const TFrucht *f : Arbeitskopie()->Fruechte.GetFruchtlisteFuerSchlag(s->ID()))
        kulturen.push_back(f);
    const QString pfad = QDir(TVelmoraPfade::GetLastExportDir()).filePath(TKulturAnbau::DiagnoseDateiname(*Arbeitskopie()));
    try {
        Textdatei::schreibe(pfad, TKulturAnbau::DiagnoseZeilen(*s, kulturen).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                           Textdatei::Ziel::Ansi);
    } catch (const std::exception &e) {
        Meldung::Fehler(Meldung::Fehlertext(e));
        return {};
    }
    Meldung::Info(QStringLiteral("Die Kulturen des Schlags wurden in die Datei\r\n") + pfad
                  + QStringLiteral("\r\ngeschrieben."));
    return pfad;
}

void TFmKulturen::KatalogwerteNeuLaden()
{
    const std::vector<TFrucht *> kulturen = gewaehlteKulturen();
    if (kulturen.empty() || !m_katalog)
        return;
    Aendern([&] {
        for (TFrucht *f : kulturen) {
            const int zeile = m_katalog->GetZeile(f->FruchtNr());
            if (zeile < 0)
                continue;
            m_katalog->NachSchlageWerteLaden(zeile, *f);
            f->SetAnbauNachJuni(m_katalog->IstZweitfrucht(f->FruchtNr()));
        }
        return true;
    });
}

bool TFmKulturen::eventFilter(QObject *objekt, QEvent *ereignis)
{
    if (objekt == Gitter() && (ereignis->type() == QEvent::ShortcutOverride || ereignis->type() == QEvent::KeyPress)) {
        auto *k = static_cast<QKeyEvent *>(ereignis);
        if (k->key() == Qt::Key_F10) {
            if (ereignis->type() == QEvent::KeyPress) {
                if (k->modifiers() & Qt::ControlModifier)
                    KatalogwerteNeuLaden();
                else
                    DiagnoseSchreiben();
            }
            k->accept();
            return ereignis->type() == QEvent::KeyPress;
        }
    }
    return TFmListenFormular::eventFilter(objekt, ereignis);
}

void TFmKulturen::InArbeitskopieUebernehmen()
{
    TBetrieb &kopie = *Arbeitskopie();
    if (DM())
        kopie.GleicheSchlaegeUndDatenAb(*DM(), false);
    kopie.UebernahmePSM_In_Kultur();
}

void TFmKulturen::Speichern()
{
    if (!Arbeitskopie() || !Betrieb())
        return;
    const QString nKulisse = TNKulisse::Check_Aenderung_N_Kulisse(*Betrieb(), Arbeitskopie()->Fruechte);
    TFmArbeitsformular::Speichern();
    if (!nKulisse.isEmpty())
        Meldung::Info(nKulisse);
    Arbeitskopie()->Schlaege.SetSchlagNameAnzeige(Arbeitskopie()->BodenProben);
    if (Gefiltert())
        FilterAnwenden(true);
    GridNeuAufbauen();
}
