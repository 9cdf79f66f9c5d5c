#include "ui/forms/fmorgdung.h"

#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "planning/zuteilungspflege.h"
#include "reference/nachschlagedatei.h"
#include "reference/wirtschaftsdungnachschlagewerte.h"
#include "reference/wirtschaftsdungorva.h"
#include "ui/widgets/auswahldatenzeile.h"
#include "ui/forms/fmorgdungedit.h"
#include "ui/widgets/meldung.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Spalten, deren Text das Formular liefert.
constexpr int KategorieSpalte = 1;
constexpr int AckerSpalte = 3;
constexpr int GruenlandSpalte = 4;

std::vector<TRGridSpalte> spalten()
{
    using A = TAusrichtung;
    using F = TZellFormat;
    std::vector<TRGridSpalte> s{
        {.Ueberschrift = QStringLiteral("Düngemittel "), .Breite = 100, .HerkunftStr = QStringLiteral("BEZEICHNUNG")},
        {.Ueberschrift = QStringLiteral("Kategorie "), .Breite = 100},
        {.Ueberschrift = QStringLiteral("Menge;m³ / t FM"), .Breite = 20, .Ausrichtung = A::Rechts, .Formatierung = F::Zahl0,
         .HerkunftStr = QStringLiteral("MENGE")},
        {.Ueberschrift = QStringLiteral("Acker %"), .Breite = 25, .Ausrichtung = A::Rechts, .Formatierung = F::Zahl0},
        {.Ueberschrift = QStringLiteral("Grünland %"), .Breite = 25, .Ausrichtung = A::Rechts, .Formatierung = F::Zahl0},
    };
    const std::pair<const char16_t *, const char16_t *> gehalte[] = {
        {u"TS", u"TS"},     {u"N", u"N"},     {u"NH4-N", u"NH4N"}, {u"P2O5", u"P2O5"},
        {u"K2O", u"K2O"},   {u"MgO", u"MGO"}, {u"CaO", u"CAO"},    {u"S", u"S"}};
    for (const auto &[kopf, wert] : gehalte)
        s.push_back({.Ueberschrift = QString::fromUtf16(kopf), .Breite = 25, .Ausrichtung = A::Rechts,
                     .Formatierung = F::Zahl1, .HerkunftStr = QString::fromUtf16(wert)});
    s.push_back({.Ueberschrift = QStringLiteral("Düngemittel ORVA"), .Breite = 100,
                 .HerkunftStr = QStringLiteral("ORVA_BEZEICHNUNG")});
    return s;
}

} // namespace

TFmOrgDung::TFmOrgDung(QWidget *owner, const TFormularKontext &kontext)
    : TFmListenFormular(owner, kontext)
    , m_hinweis2025(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Organischer Dünger:"));
    SetBearbeitung({.Listen = {TBetriebsjahrListe::OrgDungVerfuegbar, TBetriebsjahrListe::OrgDungZuteilung,
                               TBetriebsjahrListe::DokuOrgDungZuteilung},
                    .NeuRechnen = true});
    SetSpalten(spalten());
    // Fest im Blick beim waagrechten Rollen: der Dünger.
    SetSchluesselSpalten({0});
    SetFilterKnoepfeSichtbar(false);
    SetTastaturHilfe({QStringLiteral("Enter  => Dung bearbeiten"), QStringLiteral("+      => Dung anfügen"),
                      QStringLiteral("-      => Dung löschen"), QStringLiteral("F1     => Hilfe"),
                      QStringLiteral("* Mindestwirksamkeit im Jahr der Ausbringung")});
    m_hinweis2025->setText(QStringList{QStringLiteral("Hinweis:"),
                                       QStringLiteral("ab 2025 gelten z. T. höhere Mindestwirksamkeiten."),
                                       QStringLiteral("Bitte bei flüssigem organischen Wirtschaftsdünger für Grünland die "
                                                      "Mindestwirksamkeit "),
                                       QStringLiteral("auf 60% korrigieren, wenn die derzeitige Angabe unter 60 % aufweist, "),
                                       QStringLiteral("oder den Wirtschaftsdünger neu anlegen!"),
                                       QStringLiteral("Die in ORVA ab 2025 angesetzten Mindestwirksamkeiten sind beim "
                                                      "Bearbeiten einzusehen.")}
                               .join(u'\n'));
    m_hinweis2025->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    Inhalt()->addWidget(m_hinweis2025);
    m_hinweis2025->setVisible(Betrieb() && Betrieb()->GetDuengeJahr() >= 2025);

    BearbeitungsKnopf(QStringLiteral("Aus Aus&wahlliste anfügen"), [this] { AusAuswahllisteAnfuegen(); });
    BearbeitungsKnopf(QStringLiteral("Dünger &anfügen"), [this] { DuengerAnfuegen(); })->hide();
    BearbeitungsKnopf(QStringLiteral("Dünger &bearbeiten"), [this] { GewaehlteBearbeiten(); });
    BearbeitungsKnopf(QStringLiteral("Dünger &löschen"), [this] { DuengerLoeschen(); });

    Modell()->SetZellFunktion([](const TGridZeile &z, int spalte, int rolle) -> QVariant {
        const auto *dung = static_cast<const TWirtschaftsDung *>(z.Haupt());
        if (!dung || rolle != Qt::DisplayRole)
            return {};
        switch (spalte) {
        case KategorieSpalte: return TWirtschaftsDung::DungArtText(dung->DungArt());
        case AckerSpalte: return Zahltext::format(u"%.0n", dung->MindestWirksamkeit_Acker());
        case GruenlandSpalte: return Zahltext::format(u"%.0n", dung->Mindestwirksamkeit_Gruenland());
        default: return {};
        }
    });
    if (!Arbeitskopie())
        return;
    try {
        m_orva = TWirtschaftsDung_ORVA::MyCreate(TNachschlageDatei::WirtschaftsduengerORVA(),
                                                 QString::number(Arbeitskopie()->GetDuengeJahr()));
        Arbeitskopie()->OrgDungVerfuegbar.ORVA_WirksamkeitenSetzen(*m_orva);
    } catch (const std::exception &) {
        // Ohne ORVA-Katalog bleiben die ORVA-Wirksamkeiten leer; "Auswahl" meldet das.
    }
    GridNeuAufbauen();
}

TFmOrgDung::~TFmOrgDung() = default;

std::vector<TGridZeile> TFmOrgDung::ZeilenErstellen()
{
    std::vector<TGridZeile> zeilen;
    if (!Arbeitskopie())
        return zeilen;
    Arbeitskopie()->OrgDungVerfuegbar.Sortieren();
    for (TWirtschaftsDung *d : Arbeitskopie()->OrgDungVerfuegbar)
        zeilen.push_back({.Quellen = {{0, d}}, .Kennung = QString::number(d->ID())});
    return zeilen;
}

TWirtschaftsDung *TFmOrgDung::aktuellerDung() const
{
    const TGridZeile *z = Modell()->Zeile(Gitter()->currentIndex().row());
    return z ? static_cast<TWirtschaftsDung *>(z->Haupt()) : nullptr;
}

void TFmOrgDung::Bearbeiten(const std::vector<const TGridZeile *> &zeilen)
{
    auto *dung = zeilen.empty() ? nullptr : static_cast<TWirtschaftsDung *>(zeilen.front()->Haupt());
    if (!dung)
        return;
    Aendern([&] {
        TFmOrgDungEdit d(this, m_orva.get(), false);
        d.Zeigen(*dung);
        return d.Ausfuehren();
    });
}

bool TFmOrgDung::anfuegen(TWirtschaftsDung &vorlage)
{
    int neueID = -1;
    Aendern([&] {
        TFmOrgDungEdit d(this, m_orva.get(), true);
        d.Zeigen(vorlage);
        if (!d.Ausfuehren())
            return false;
        TBetrieb &kopie = *Arbeitskopie();
        TWirtschaftsDung *neu = kopie.OrgDungVerfuegbar.NeuerDung();
        neueID = neu->ID();
        neu->CopyFrom(vorlage);
        neu->SetID(neueID);
        kopie.SetDefaultWertFelderInWertListe(*neu, true);
        if (m_orva)
            kopie.OrgDungVerfuegbar.ORVA_WirksamkeitenSetzen(*m_orva);
        return true;
    });
    if (neueID < 0)
        return false;
    GridNeuAufbauen(QString::number(neueID));
    return true;
}

void TFmOrgDung::AusAuswahllisteAnfuegen()
{
    if (!Arbeitskopie())
        return;
    std::unique_ptr<TWirtschaftsDungNachSchlagewerte> katalog;
    if (!Meldung::Versuche([&] {
            katalog = TWirtschaftsDungNachSchlagewerte::MyCreate(TNachschlageDatei::Wirtschaftsduenger(),
                                                                  QString::number(Arbeitskopie()->GetDuengeJahr()));
        }))
        return;
    TCustomListe liste;
    for (TWirtschaftsDungWahlDaten &w : TWirtschaftsDungWahlDaten::AusKatalog(*katalog))
        liste.Anfuegen(std::make_unique<TAuswahlDatenZeile<TWirtschaftsDungWahlDaten>>(std::move(w)));
    using A = TAusrichtung;
    std::vector<TRGridSpalte> sp{
        {.Breite = 20, .Ausrichtung = A::Mitte, .Formatierung = TZellFormat::CheckBox},
        {.Ueberschrift = QStringLiteral("Bezeichnung"), .Breite = 150},
        {.Ueberschrift = QStringLiteral("TS %"), .Breite = 30, .Ausrichtung = A::Rechts},
        {.Ueberschrift = QStringLiteral("Art"), .Breite = 80},
        {.Ueberschrift = QStringLiteral("Bezeichnung ORVA"), .Breite = 120},
    };
    const int i = Auswahlzeilen::EinenWaehlen(this, QStringLiteral("Wirtschaftsdünger anfügen:"), liste, std::move(sp), 534);
    if (i < 0)
        return;
    const auto &wahl = static_cast<const TAuswahlDatenZeile<TWirtschaftsDungWahlDaten> &>(*liste.Items(i)).Wert();
    TWirtschaftsDung vorlage;
    katalog->NachSchlageWerteLaden(wahl.Zeile, vorlage);
    vorlage.SetDungArt(katalog->GetWertInt(wahl.Zeile, TWirtschaftsDungNachSchlagewerte::SpDungArt));
    if (m_orva) {
        const int z = m_orva->GetZeile(vorlage.ORVA_Bezeichnung());
        vorlage.SetORVA_Wirksamkeit_Acker(z < 0 ? 0.0 : m_orva->GetWertFloat(z, TWirtschaftsDung_ORVA::SpWirksamkeitAcker));
        vorlage.SetORVA_Wirksamkeit_GruenLand(z < 0 ? 0.0
                                                   : m_orva->GetWertFloat(z, TWirtschaftsDung_ORVA::SpWirksamkeitGruenland));
    }
    anfuegen(vorlage);
}

void TFmOrgDung::DuengerAnfuegen()
{
    if (!Arbeitskopie())
        return;
    TWirtschaftsDung vorlage;
    anfuegen(vorlage);
}

QString TFmOrgDung::LoeschFrage(const TBetrieb &betrieb, const TWirtschaftsDung &dung)
{
    QString frage = QStringLiteral("Soll ") + dung.GetBezeichnung() + QStringLiteral(" wirklich gelöscht werden?");
    const QString warnung = TZuteilungsPflege::LoeschWarnung(betrieb.DokuOrgDungZuteilung, dung.ID());
    if (!warnung.isEmpty())
        frage += QStringLiteral("\r\n\r\n") + warnung;
    return frage;
}

void TFmOrgDung::DuengerLoeschen()
{
    TWirtschaftsDung *dung = aktuellerDung();
    if (!dung || !Arbeitskopie())
        return;
    const int id = dung->ID();
    ZeilenLoeschen(LoeschFrage(*Arbeitskopie(), *dung), [&] {
        TZuteilungsPflege::WirtschaftsDungLoeschen(*Arbeitskopie(), id);
        return true;
    });
}

void TFmOrgDung::InArbeitskopieUebernehmen()
{
    // Eine Zuteilung ohne Dünger hinge sich nach dem nächsten Laden an einen neuen Dünger mit derselben Nummer.
    TBetrieb &kopie = *Arbeitskopie();
    TZuteilungsPflege::VerwaisteZuteilungenEntfernen(kopie.OrgDungVerfuegbar, kopie.OrgDungZuteilung);
    TZuteilungsPflege::VerwaisteZuteilungenEntfernen(kopie.OrgDungVerfuegbar, kopie.DokuOrgDungZuteilung);
}
