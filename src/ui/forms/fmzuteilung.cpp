#include "ui/forms/fmzuteilung.h"

#include "core/datumfuncs.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "farm/kulturindex.h"
#include "planning/sperrfristpruefung.h"
#include "reference/nachschlagedatei.h"
#include "reference/nachschlagefehler.h"
#include "reference/sperrfristen.h"
#include "ui/forms/fmzuteilungedit.h"
#include "ui/print/fmauswertung.h"
#include "ui/widgets/meldung.h"
#include "ui/widgets/numedit.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <exception>

namespace {

// Schlüssel der Spalten (SteuerWert der Spaltentabelle): welcher Wert in welcher Zeilenart steht.
enum TSpalte : int {
    SpNr = 1, SpAntrag, SpName, SpGroesse, SpKnoten, SpKultur, SpErtrag, SpSorte, SpMonat, SpGabe, SpAusbringung,
    SpDuenger, SpMenge, Sp170, SpN, SpP, SpK, SpM, SpS, SpC, SpPA, SpStartjahr, SpRand
};

using N = TDuengerDeckung::Naehrstoff;

bool naehrstoffSpalte(int schluessel, N &n)
{
    switch (schluessel) {
    case SpN: n = N::N; return true;
    case SpP: n = N::P; return true;
    case SpK: n = N::K; return true;
    case SpM: n = N::M; return true;
    case SpS: n = N::S; return true;
    case SpC: n = N::C; return true;
    case SpPA: n = N::P_A; return true;
    default: return false;
    }
}

const QColor Silber(0xC0, 0xC0, 0xC0);
const QColor Hellgrau(0xE4, 0xE4, 0xE4);

// Erste Spalte der Kulturzeilen, von der an hellgrau gefärbt wird, und der Schlusszeilen (hellblau).
constexpr int KulturFarbeAb = 4;
constexpr int SchlussFarbeAb = 8;

TSchlag *schlagDer(const TGridZeile &z) { return static_cast<TSchlag *>(z.Quelle(TQuelle::Schlag)); }
TFrucht *kulturDer(const TGridZeile &z)
{
    return z.Quellen.count(int(TQuelle::Kultur)) ? static_cast<TFrucht *>(z.Quelle(TQuelle::Kultur)) : nullptr;
}
TWertListe *zuteilungDer(const TGridZeile &z)
{
    return z.Quellen.count(int(TQuelle::Eigen)) ? z.Quelle(TQuelle::Eigen) : nullptr;
}

} // namespace

const QColor TFmZuteilung::HerbstFarbe(0xF4, 0xAE, 0x0B);
const QColor TFmZuteilung::SchlussFarbe(0xC0, 0xC0, 0xFF);
const QString TFmZuteilung::OhneKulturMeldung =
    QStringLiteral("Bitte eine oder mehrere Kulturen auswählen, bevor Sie Dünger hinzufügen.");

TFmZuteilung::TFmZuteilung(QWidget *owner, const TFormularKontext &kontext, const QString &titel)
    : TFmListenFormular(owner, kontext)
    , m_gabeFilter(new TNumEdit(this, QStringLiteral("-,.0")))
{
    setWindowTitle(titel);
    SetBearbeitung({.Listen = {ListeDesModus(Modus())}, .NeuRechnen = true});
    SetTastaturHilfe({QStringLiteral("Tastenkombinationen:"), QStringLiteral("+      => Dünger hinzufügen"),
                      QStringLiteral("-      => Dünger löschen"), QStringLiteral("Enter  => Dünger bearbeiten"),
                      QStringLiteral("F1     => Hilfe")});
    auto *filter = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Filter auf &Gabe:"), this);
    label->setBuddy(m_gabeFilter);
    m_gabeFilter->SetValue(0);
    m_gabeFilter->setMaximumWidth(60);
    filter->addWidget(label);
    filter->addWidget(m_gabeFilter);
    filter->addWidget(new QLabel(QStringLiteral("(0 Zeigt alle Gaben an)"), this));
    filter->addStretch(1);
    Inhalt()->insertLayout(1, filter);
    connect(m_gabeFilter, &QLineEdit::editingFinished, this, [this] { GridNeuAufbauen(); });

    Gitter()->SetPlusMinusBearbeitet(true);
    Modell()->SetZellFunktion([this](const TGridZeile &z, int spalte, int rolle) { return zelle(z, spalte, rolle); });
    connect(Modell(), &QAbstractItemModel::modelReset, this, [this] { spannen(); });
}

const QString TFmZuteilung::PHochHinweis =
    QStringLiteral("!: hoch mit Phosphat versorgter Boden (ab 25 mg P2O5 je 100 g): P2O5 höchstens in Höhe der Abfuhr düngen.");

bool TFmZuteilung::IstPlanung() const
{
    return ZuteilungsModus::IstPlanung(Modus());
}

TBetriebsjahrListe TFmZuteilung::ListeDesModus(int modus)
{
    switch (modus) {
    case ZuteilungsModus::OrgPlanung: return TBetriebsjahrListe::OrgDungZuteilung;
    case ZuteilungsModus::MinPlanung: return TBetriebsjahrListe::MinDungZuteilung;
    case ZuteilungsModus::OrgDoku: return TBetriebsjahrListe::DokuOrgDungZuteilung;
    default: return TBetriebsjahrListe::DokuMinDungZuteilung;
    }
}

TFmZuteilung::TZeilenArt TFmZuteilung::ZeilenArt(const TGridZeile &zeile)
{
    switch (zeile.Kennung.isEmpty() ? u'S' : zeile.Kennung.front().unicode()) {
    case u'K': return TZeilenArt::Kultur;
    case u'Z': return TZeilenArt::Zuteilung;
    case u'E': return TZeilenArt::Schluss;
    default: return TZeilenArt::Schlag;
    }
}

TFmZuteilung::~TFmZuteilung() = default;

void TFmZuteilung::Oeffnen()
{
    // Fest im Blick beim waagrechten Rollen: Schlag und Kultur.
    SetSchluesselSpalten({0, 2, 4, 5});
    BearbeitungsKnopf(QStringLiteral("Dünger &bearbeiten"), [this] { GewaehlteBearbeiten(); });
    BearbeitungsKnopf(QStringLiteral("Dünger &löschen"), [this] { ZuteilungenLoeschen(); });
    if (IstPlanung())
        m_btDrucken = BearbeitungsKnopf(QStringLiteral("Schlag drucken"), [this] { SchlagDrucken(); });
    else
        m_btPlanung = BearbeitungsKnopf(QStringLiteral("Zuteilung aus &Planung übernehmen"), [this] { PlanungUebernehmen(); });
    BearbeitungsKnopf(QStringLiteral("Aufklappen"), [this] { Modell()->AllesAufklappen(true); })->hide();
    BearbeitungsKnopf(QStringLiteral("Zuklappen"), [this] { Modell()->AllesAufklappen(false); })->hide();
    if (!Arbeitskopie())
        return;
    FilterBeimOeffnen();
    try {
        Neuberechnen();
    } catch (const std::exception &e) {
        // Ohne Bedarfsrechner bleiben die gespeicherten Bedarfe; die Deckung wird trotzdem gerechnet.
        Meldung::Fehler(Meldung::Fehlertext(e));
    }
    Neuaufbau();
}

void TFmZuteilung::Neuaufbau()
{
    if (Arbeitskopie())
        TDuengerDeckung::ZuteilungsansichtBerechnen(*Arbeitskopie(), Modus());
    GridNeuAufbauen();
}

std::vector<TRGridSpalte> TFmZuteilung::spaltenDesModus() const
{
    using A = TAusrichtung;
    using F = TZellFormat;
    const bool organisch = ZuteilungsModus::IstOrganisch(Modus());
    const auto s = [](int schluessel, const QString &kopf, int breite, A a, F f = F::Text,
                      const QString &breitenText = QString()) {
        return TRGridSpalte{.Ueberschrift = kopf, .Breite = breite, .Ausrichtung = a, .Formatierung = f,
                            .SpaltenBreitenText = breitenText, .SteuerWert = schluessel};
    };
    std::vector<TRGridSpalte> r{
        s(SpNr, QStringLiteral("Nr."), 25, A::Rechts),
        s(SpAntrag, QStringLiteral("Nr. Flächen-;antrag"), 25, A::Rechts),
        s(SpName, QStringLiteral("Schlagname"), 100, A::Links, F::Text, QStringLiteral("ein Schlagname")),
        s(SpGroesse, QStringLiteral("Schlag-;größe (ha)"), 20, A::Rechts, F::Zahl2),
        s(SpKnoten, QString(), 20, A::Rechts, F::Knoten),
        s(SpKultur, QStringLiteral("Kultur"), 120, A::Rechts),
        s(SpErtrag, QStringLiteral("Ertrag FM|TM;[dt / ha]"), 50, A::Mitte, F::Zahl0),
        s(SpSorte, QStringLiteral("Sorte"), 50, A::Mitte),
        s(SpMonat, QStringLiteral("Monat"), 50, A::Mitte, F::Zahl0),
        s(SpGabe, QStringLiteral("Gabe"), 50, A::Mitte, F::Zahl0),
    };
    // Die Spalte Nr. trägt auch die Texte der Herbstdüngung; breiter als ihre Nummern wird sie nicht.
    r[0].MaxSpaltenBreitenText = QStringLiteral("Nr. 0000");
    // Kulturnamen stehen ganz da: die Kultur bleibt als Schlüsselspalte stehen, die Nährstoffe rollen daneben.
    if (!IstPlanung())
        r.push_back(s(SpAusbringung, QStringLiteral("Ausbringung"), 50, A::Rechts, F::Text, QStringLiteral("00.00.0000")));
    r.push_back(s(SpDuenger, QStringLiteral("Dünger"), 50, A::Links));
    r.back().MaxSpaltenBreitenText = QStringLiteral("Rindergülle 8 % TS (x)");
    if (organisch) {
        r.push_back(s(SpMenge, QStringLiteral("m³|t / ha"), 50, A::Rechts, F::Zahl0));
        r.push_back(s(Sp170, QStringLiteral("170 kg N"), 50, A::Rechts, F::Zahl1));
        r.push_back(s(SpN, QStringLiteral("N verfügbar;[kg/ha]"), 50, A::Rechts, F::Zahl1));
    } else {
        r.push_back(s(SpMenge, QStringLiteral("dt / ha"), 50, A::Rechts, F::Zahl1));
        r.push_back(s(SpN, QStringLiteral("N;[kg/ha]"), 50, A::Rechts, F::Zahl1));
    }
    r.push_back(s(SpP, QStringLiteral("P2O5;[kg/ha]"), 50, A::Rechts, F::Zahl1));
    r.push_back(s(SpK, QStringLiteral("K2O;[kg/ha]"), 50, A::Rechts, F::Zahl1));
    r.push_back(s(SpM, QStringLiteral("MgO;[kg/ha]"), 50, A::Rechts, F::Zahl1));
    r.push_back(s(SpS, QStringLiteral("S;[kg/ha]"), 50, A::Rechts, F::Zahl1));
    r.push_back(s(SpC, QStringLiteral("CaO;[kg/ha]"), 50, A::Rechts, F::Zahl0));
    r.push_back(s(SpPA, QStringLiteral(" ;[kg/ha]"), 50, A::Mitte, F::Zahl1));
    r.push_back(s(SpStartjahr, QStringLiteral(" ;Startjahr"), 50, A::Mitte, F::ZahlOhneTrenner));
    r.back().Gruppe = r[r.size() - 2].Gruppe = QStringLiteral("P2O5-Abfuhr");
    r.push_back(s(SpRand, QString(), 8, A::Links));
    return r;
}

std::vector<TSchlag *> TFmZuteilung::SichtbareSchlaege() const
{
    std::vector<TSchlag *> r;
    if (!Arbeitskopie())
        return r;
    for (TSchlag *s : Arbeitskopie()->Schlaege)
        if ((s->Aktiv() || s->KeineAufzeichnung()) && SchlagSichtbar(s))
            r.push_back(s);
    return r;
}

void TFmZuteilung::Datumsrahmen(TFmZuteilungEditBasis &dialog)
{
    if (const TBetrieb *b = Arbeitskopie() ? Arbeitskopie() : Betrieb())
        dialog.SetDatumsrahmen(b->WJVon, &m_letztesDatum);
}

const TSperrfristen *TFmZuteilung::sperrfristen() const
{
    if (!m_sperrfristenGelesen) {
        m_sperrfristenGelesen = true;
        try {
            m_sperrfristen = TSperrfristen::MyCreate(TNachschlageDatei::Sperrfristen());
        } catch (const TNachschlageFehler &e) {
            // Ohne lesbare Tabelle keine Sperrfristen; die Meldung nennt Datei und Zeile.
            Meldung::Fehler(e.Meldung());
        }
    }
    return m_sperrfristen.get();
}

void TFmZuteilung::Sperrfristen(TFmZuteilungEditBasis &dialog, std::vector<const TFrucht *> kulturen,
                                const QString &duengerart)
{
    if (IstPlanung() || duengerart.isEmpty() || !Arbeitskopie() || !sperrfristen())
        return;
    const TSperrfristen *fristen = sperrfristen();
    const TBetrieb *kopie = Arbeitskopie();
    dialog.SetSperrfristRegel([fristen, kopie, kulturen = std::move(kulturen), duengerart](const QDate &datum, bool nachErnte) {
        for (const TFrucht *f : kulturen) {
            const TSchlag *s = kopie->Schlaege.FindeSchlag(f->Schlag_ID());
            if (!s)
                continue;
            if (const TSperrfrist *frist = Sperrfristpruefung::Pruefe(*fristen, *s, *f, duengerart, datum, nachErnte))
                return s->Name() + QStringLiteral(", ") + f->FruchtName() + QStringLiteral(": ")
                       + Sperrfristpruefung::Text(*frist, datum);
        }
        return QString();
    });
}

QString TFmZuteilung::sperrfristText(const TGridZeile &z) const
{
    const TWertListe *zt = zuteilungDer(z);
    const TSchlag *s = schlagDer(z);
    const TFrucht *f = kulturDer(z);
    if (IstPlanung() || !zt || !s || !f || ZeilenArt(z) != TZeilenArt::Zuteilung || !sperrfristen())
        return {};
    const int d = zt->GetValueInt(QStringLiteral("AUSGEBRACHT_AM"));
    if (d <= 0)
        return {};
    const QDate datum(d / 10000, (d / 100) % 100, d % 100);
    // Herbstdüngung und Düngung ohne Beerntung gibt es nur bei Wirtschaftsdüngern.
    const auto *org = dynamic_cast<const TWirtschaftsDungZuteilung *>(zt);
    const bool nachErnte = org && (org->HerbstDuengung() || org->OhneBeerntung());
    const TSperrfrist *frist = Sperrfristpruefung::Pruefe(*sperrfristen(), *s, *f, SperrfristArt(*zt), datum, nachErnte);
    return frist ? Sperrfristpruefung::Text(*frist, datum) : QString();
}

void TFmZuteilung::SichtbareFlaeche(int &anzahl, double &flaeche, double &flaeche170) const
{
    anzahl = 0;
    flaeche = flaeche170 = 0;
    for (const TSchlag *s : SichtbareSchlaege()) {
        ++anzahl;
        flaeche += s->Flaeche();
        if (s->In170erBetriebsFlaeche())
            flaeche170 += s->Flaeche();
    }
}

QString TFmZuteilung::InfoText() const
{
    int anzahl = 0;
    double flaeche = 0, flaeche170 = 0;
    SichtbareFlaeche(anzahl, flaeche, flaeche170);
    return SchlagInfoText(anzahl, flaeche, Gefiltert());
}

std::vector<TGridZeile> TFmZuteilung::ZeilenErstellen()
{
    std::vector<TGridZeile> zeilen;
    if (!Arbeitskopie())
        return zeilen;
    const TBetrieb &kopie = *Arbeitskopie();
    const int spalten = int(spaltenDesModus().size());
    const int gabe = m_gabeFilter->ValueInt();
    const auto faerben = [spalten](TGridZeile &z, int ab, const QColor &farbe) {
        for (int i = ab; i < spalten; ++i)
            z.ZellFarben[i] = farbe;
    };
    // Kulturen, Zuteilungen und Bodenproben je Schlag einmal verzeichnet statt je Schlag und Kultur gesucht.
    const TKulturIndex kulturen(kopie.Fruechte);
    ZuteilungenVerzeichnen(true);
    const struct TVerwerfen
    {
        const TFmZuteilung *f;
        ~TVerwerfen() { f->ZuteilungenVerzeichnen(false); }
    } verwerfen{this};
    const TWirtschaftsDungZuteilungsListe::TJeKultur orgJeKultur(IstPlanung() ? kopie.OrgDungZuteilung : kopie.DokuOrgDungZuteilung);
    const TMineralDungZuteilungsListe::TJeKultur minJeKultur(IstPlanung() ? kopie.MinDungZuteilung : kopie.DokuMinDungZuteilung);
    m_probeVon.clear();
    for (const TBodenProbe *p : kopie.BodenProben)
        m_probeVon.insert(p->Schlag_ID(), p); // der letzte gilt, wie bei GetBodenProbeFuerSchlag
    for (TSchlag *s : SichtbareSchlaege()) {
        const QString sid = QString::number(s->ID());
        zeilen.push_back({.Quellen = {{int(TQuelle::Schlag), s}}, .Kennung = u'S' + sid, .Ebene = 0, .Farbe = Silber});
        for (TFrucht *f : kulturen.Kulturen(s->ID())) {
            if (!KulturSichtbar(f))
                continue;
            const QString fid = sid + u'_' + QString::number(f->Frucht_ID());
            TGridZeile kultur{.Quellen = {{int(TQuelle::Schlag), s}, {int(TQuelle::Kultur), f}},
                              .Kennung = u'K' + fid, .Ebene = 1};
            faerben(kultur, KulturFarbeAb, Hellgrau);
            zeilen.push_back(std::move(kultur));
            for (TWertListe *z : ZuteilungenFuer(s->ID(), f->Frucht_ID())) {
                if (gabe > 0 && z->GetValueInt(QStringLiteral("GABE_NR")) != gabe)
                    continue;
                zeilen.push_back({.Quellen = {{int(TQuelle::Schlag), s}, {int(TQuelle::Kultur), f}, {int(TQuelle::Eigen), z}},
                                  .Kennung = u'Z' + QString::number(quintptr(z), 16), .Ebene = 2});
            }
            TGridZeile schluss{.Quellen = {{int(TQuelle::Schlag), s}, {int(TQuelle::Kultur), f}},
                               .Kennung = u'E' + fid, .Ebene = 2};
            faerben(schluss, SchlussFarbeAb, SchlussFarbe);
            if (f->HerbstDuengung()) {
                const auto herbst = TDuengerDeckung::HerbstGaben(*f, orgJeKultur, minJeKultur, Modus());
                if (herbst.Ueberschritten())
                    schluss.ZellFarben[0] = HerbstFarbe;
            }
            zeilen.push_back(std::move(schluss));
        }
    }
    return zeilen;
}

bool TFmZuteilung::abfuhrVerstoss(const TGridZeile &z) const
{
    const TFrucht *f = kulturDer(z);
    const TSchlag *s = schlagDer(z);
    if (!f || !s || !Arbeitskopie())
        return false;
    const TBodenProbe *probe = m_probeVon.value(s->ID(), nullptr);
    return probe && probe->P2O5_Abfuhr_Verstoss(Arbeitskopie()->GetDuengeJahr(), TDuengerDeckung::Rest(*f, N::P_A));
}

bool TFmZuteilung::restNegativ(const TGridZeile &z, int schluessel) const
{
    // Ein negativer Restbedarf (mehr gedüngt als gebraucht) steht rot in Kultur- und Schlusszeile.
    const TZeilenArt art = ZeilenArt(z);
    const TFrucht *f = kulturDer(z);
    N n{};
    if (!f || (art != TZeilenArt::Kultur && art != TZeilenArt::Schluss) || !naehrstoffSpalte(schluessel, n))
        return false;
    if (n == N::N && f->HerbstDuengung())
        return false;
    const double rest = art == TZeilenArt::Kultur ? TDuengerDeckung::Rest(*f, n, KulturSatz()) : TDuengerDeckung::Rest(*f, n);
    return rest < -0.5;
}

QVariant TFmZuteilung::zelle(const TGridZeile &z, int spalte, int rolle) const
{
    const auto &spalten = Modell()->Spalten();
    if (spalte < 0 || spalte >= int(spalten.size()))
        return {};
    const TRGridSpalte &sp = spalten[size_t(spalte)];
    const bool schlussAbfuhr = ZeilenArt(z) == TZeilenArt::Schluss && sp.SteuerWert == SpPA;
    switch (rolle) {
    case Qt::DisplayRole:
        if (sp.SteuerWert == SpKnoten)
            return {};
        return zellText(z, sp.SteuerWert, sp);
    case Qt::ToolTipRole:
        // Gekürzte lange Namen und Herbsttexte ganz.
        if (sp.SteuerWert == SpNr || sp.SteuerWert == SpKultur || sp.SteuerWert == SpDuenger)
            return zellText(z, sp.SteuerWert, sp);
        if (sp.SteuerWert == SpAusbringung) {
            const QString text = sperrfristText(z);
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        // Das Zeichen "!" der Schlagzeile erklärt sich selbst.
        if (sp.SteuerWert == SpP && ZeilenArt(z) == TZeilenArt::Schlag && !zellText(z, SpP, sp).isEmpty())
            return PHochHinweis;
        return {};
    case Qt::BackgroundRole:
        if (schlussAbfuhr && abfuhrVerstoss(z))
            return QColor(Qt::white);
        return {};
    case Qt::ForegroundRole:
        if (schlussAbfuhr && abfuhrVerstoss(z))
            return QColor(Qt::red);
        if (restNegativ(z, sp.SteuerWert))
            return QColor(Qt::red);
        if (sp.SteuerWert == SpAusbringung && !sperrfristText(z).isEmpty())
            return QColor(Qt::red);
        return {};
    case Qt::FontRole:
        if ((schlussAbfuhr && abfuhrVerstoss(z)) || (sp.SteuerWert == SpAusbringung && !sperrfristText(z).isEmpty())) {
            QFont f = Gitter()->font();
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QString TFmZuteilung::zellText(const TGridZeile &z, int schluessel, const TRGridSpalte &sp) const
{
    const TZeilenArt art = ZeilenArt(z);
    const TSchlag *s = schlagDer(z);
    const TFrucht *f = kulturDer(z);
    const TWertListe *zt = zuteilungDer(z);
    const TBetrieb *kopie = Arbeitskopie();
    if (!s || !kopie)
        return {};
    const TBodenProbe *probe = m_probeVon.value(s->ID(), nullptr);
    const bool herbst = f && f->HerbstDuengung();
    const bool organisch = ZuteilungsModus::IstOrganisch(Modus());

    switch (art) {
    case TZeilenArt::Schlag:
        switch (schluessel) {
        case SpNr: return s->GetValue(QStringLiteral("SORT_ID"));
        case SpAntrag: return s->GetValue(QStringLiteral("SCHLAG_NR_ANTRAG"));
        case SpName: return s->Name();
        case SpGroesse: return sp.ZahlText(s->Flaeche());
        case Sp170: return sp.ZahlText(s->N_Zugeteilt());
        case SpP: return TDuengerDeckung::P2O5Hoch(probe) ? QStringLiteral("!") : QString();
        case SpStartjahr:
            return probe ? sp.ZahlText(probe->GetValueExt(QStringLiteral("P2O5_ABFUHR_ANFANGSJAHR"))) : QString();
        default: return {};
        }
    case TZeilenArt::Kultur: {
        N n{};
        if (schluessel == SpNr)
            return herbst ? QStringLiteral("Herbstdüngung") : QString();
        if (schluessel == SpKultur)
            return f->FruchtName();
        if (schluessel == SpErtrag)
            return sp.ZahlText(f->Erntemenge());
        if (schluessel == SpSorte)
            return f->GetValue(QStringLiteral("SORTE"));
        if (schluessel == SpN && herbst)
            return QStringLiteral("--");
        if (naehrstoffSpalte(schluessel, n))
            return sp.ZahlText(TDuengerDeckung::Rest(*f, n, KulturSatz()));
        return {};
    }
    case TZeilenArt::Zuteilung: {
        N n{};
        switch (schluessel) {
        case SpMonat: return sp.ZahlText(zt->GetValueExt(QStringLiteral("MONAT")));
        case SpGabe: return sp.ZahlText(zt->GetValueExt(QStringLiteral("GABE_NR")));
        case SpAusbringung: {
            const int datum = zt->GetValueInt(QStringLiteral("AUSGEBRACHT_AM"));
            return datum == 0 ? QString() : TDatumFuncs::IntDatum2DatumString(datum);
        }
        case SpDuenger: return DuengerName(*zt);
        case SpMenge: return sp.ZahlText(zt->GetValueExt(QStringLiteral("MENGE")));
        case Sp170: return sp.ZahlText(zt->GetValueExt(QStringLiteral("Zugeteilt_N_Gesamt_ha")));
        case SpPA: return {};
        default:
            if (schluessel == SpN && herbst)
                return QStringLiteral("--");
            if (naehrstoffSpalte(schluessel, n))
                return sp.ZahlText(ZuteilungsWert(*zt, n, *f));
            return {};
        }
    }
    case TZeilenArt::Schluss: {
        N n{};
        if (schluessel == SpNr && herbst)
            return TDuengerDeckung::HerbstGaben(*f, IstPlanung() ? kopie->OrgDungZuteilung : kopie->DokuOrgDungZuteilung,
                                                IstPlanung() ? kopie->MinDungZuteilung : kopie->DokuMinDungZuteilung, Modus())
                .Text();
        if (schluessel == Sp170 && organisch)
            return sp.ZahlText(f->GetValueExt(QStringLiteral("Zugeteilt_N_Gesamt_ha")));
        if (schluessel == SpN && herbst)
            return QStringLiteral("--");
        if (naehrstoffSpalte(schluessel, n))
            return sp.ZahlText(TDuengerDeckung::Rest(*f, n));
        return {};
    }
    }
    return {};
}

void TFmZuteilung::spannen()
{
    // Die Texte der Herbstdüngung laufen über die leeren Schlagspalten der Kultur- und Schlusszeilen.
    Gitter()->clearSpans();
    for (int i = 0; i < Modell()->ZeilenAnzahl(); ++i) {
        const TGridZeile *z = Modell()->Zeile(i);
        const TFrucht *f = z ? kulturDer(*z) : nullptr;
        if (f && f->HerbstDuengung() && ZeilenArt(*z) != TZeilenArt::Zuteilung)
            Gitter()->setSpan(i, 0, 1, 4);
    }
}

std::vector<const TFrucht *> TFmZuteilung::GewaehlteKulturen() const
{
    std::vector<const TFrucht *> r;
    for (int i : Gitter()->AusgewaehlteZeilen())
        if (const TGridZeile *z = Modell()->Zeile(i); z && ZeilenArt(*z) == TZeilenArt::Kultur)
            r.push_back(kulturDer(*z));
    return r;
}

std::vector<TWertListe *> TFmZuteilung::GewaehlteZuteilungen() const
{
    std::vector<TWertListe *> r;
    for (int i : Gitter()->AusgewaehlteZeilen())
        if (const TGridZeile *z = Modell()->Zeile(i); z && ZeilenArt(*z) == TZeilenArt::Zuteilung)
            r.push_back(zuteilungDer(*z));
    return r;
}

void TFmZuteilung::ZuteilungenLoeschen()
{
    const std::vector<TWertListe *> weg = GewaehlteZuteilungen();
    if (weg.empty())
        return;
    ZeilenLoeschen(weg.size() > 1 ? QStringLiteral("Es wurden mehrere Düngergaben zum Löschen gewählt.\r\nMit Löschen fortsetzen?")
                                  : QStringLiteral("Soll die gewählte Düngergabe gelöscht werden?"),
                   [&] {
        Entfernen(weg);
        return true;
    });
}

void TFmZuteilung::PlanungUebernehmen()
{
    if (IstPlanung() || !Arbeitskopie())
        return;
    if (AnzahlZuteilungen() > 0
        && !Meldung::Frage(QStringLiteral("Es sind Zuteilungen vorhanden. Diese werden überschrieben!\r\n"
                                          "Mit der Übernahme der Planung forfahren?")))
        return;
    Aendern([this] {
        PlanungKopieren();
        return true;
    });
    if (Modell()->ZeilenAnzahl() > 0)
        GridNeuAufbauen(Modell()->Zeile(0)->Kennung);
}

void TFmZuteilung::SchlagDrucken()
{
    if (!Arbeitskopie() || !Betrieb())
        return;
    const TGridZeile *z = Modell()->Zeile(Gitter()->currentIndex().row());
    const auto gewaehlt = Gitter()->AusgewaehlteZeilen();
    if (!gewaehlt.empty())
        z = Modell()->Zeile(gewaehlt.front());
    const TSchlag *s = z ? schlagDer(*z) : nullptr;
    if (!s || !DM())
        return;
    const int schlagID = s->ID();
    if (FuerDenDruckSpeichern())
        TFmAuswertung::SchlagDrucken(*Betrieb(), *DM(), schlagID, this, m_druckOberflaeche);
}
