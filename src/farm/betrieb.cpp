#include "farm/betrieb.h"

#include "core/felddef.h"
#include "farm/bedarfsberechnung.h"
#include "core/zahltext.h"
#include "storage/aenderungszaehler.h"
#include "storage/datenbankfehler.h"
#include "storage/datenmodul.h"
#include "storage/tabellendefinitionen.h"
#include "storage/tabellenzugriff.h"
#include "storage/transaktion.h"

#include <utility>

namespace {

const QString LetzteBetriebNr = QStringLiteral("LetzteBetriebNr");
const QString LetztesWJ = QStringLiteral("LetztesWJ");

template <typename Liste>
void lesen(TDM &dm, const QString &tabelle, Liste &liste, qint64 betNr, int wjVon)
{
    TTabellenZugriff::TabelleLesenInListe(dm.Verbindung(), tabelle, &TTabellenDefinitionen::Felder(tabelle), liste, betNr,
                                          wjVon);
}

template <typename Liste>
bool hatEintrag(const Liste &liste, int schlagID, std::optional<int> kulturID)
{
    for (const auto *z : liste)
        if (z->Schlag_ID() == schlagID && (!kulturID || z->Frucht_ID() == *kulturID))
            return true;
    return false;
}

} // namespace

void TBetrieb::CopyBetriebsInfoFrom(const TBetrieb &q)
{
    // Alle Stammdaten samt Schlüssel; das Folgejahr setzt danach nur den Beginn neu.
    static_cast<TBetriebsStammdaten &>(*this) = static_cast<const TBetriebsStammdaten &>(q);
}

std::unique_ptr<TBetrieb> TBetrieb::CreateCopy() const
{
    auto k = std::make_unique<TBetrieb>();
    static_cast<TBetriebsStammdaten &>(*k) = *this;
    for (const TBetriebsjahrListenEintrag &e : Listen())
        e.Kopieren(*k, *this);
    return k;
}

QString TBetrieb::PLZ2String(int plz)
{
    return plz > 0 ? QStringLiteral("%1").arg(plz, 5, 10, QLatin1Char('0')) : QString();
}

int TBetrieb::String2PLZ(const QString &text)
{
    bool ok = false;
    const int plz = text.trimmed().toInt(&ok);
    return ok && plz > 0 ? plz : 0;
}

void TBetrieb::BetriebAnlegen(TDM &dm) const
{
    dm.BetriebsZeileAnlegen(BetNR, WJVon, BetName);
}

void TBetrieb::BetriebStammdatenSpeichern(TDM &dm) const
{
    dm.BetriebsstammdatenSpeichern(*this);
}

std::unique_ptr<TBetrieb> TBetrieb::BetriebLaden(TDM &dm, qint64 betNr, int wjVon)
{
    auto b = std::make_unique<TBetrieb>();
    try {
        if (!dm.BetriebsstammdatenLesen(betNr, wjVon, *b))
            return nullptr;
    } catch (const TDatenbankFehler &) {
        return nullptr;
    }
    b->BetriebsDatenLaden(dm);
    return b;
}

void TBetrieb::listenLeeren()
{
    for (const TBetriebsjahrListenEintrag &e : Listen())
        e.Leeren(*this);
}

void TBetrieb::BetriebsDatenLaden(TDM &dm)
{
    listenLeeren();
    // Alle Listen aus einem Stand der Datenbank lesen.
    TTransaktion transaktion(dm.Verbindung());
    for (const TBetriebsjahrListenEintrag &e : Listen())
        e.Lesen(dm, *this);
    // Der Stand, auf den sich die gelesenen Listen beziehen.
    TAenderungsZaehler::StandLesen(dm.Verbindung(), *this);
    transaktion.Commit();
    NutzungscodesIn170Setzen();
    GleicheSchlaegeUndDatenAb(dm, false);
}

template <typename ListenTyp>
void TBetrieb::listeSpeichern(TDM &dm, const QString &tabelle, ListenTyp &liste)
{
    const TFDFieldDefList &felder = TTabellenDefinitionen::Felder(tabelle);
    for (int i = 0; i < liste.Count(); ++i) {
        TWertListe &w = *liste.Items(i);
        // Jede Zeile gehört diesem Betriebsjahr; ohne Schlüssel würde sie beim nächsten Start bereinigt.
        if (w.GetValueInt64(QStringLiteral("BETRIEBSNUMMER")) != BetNR || w.GetValueInt(QStringLiteral("WJVON")) != WJVon)
            SetDefaultWertFelderInWertListe(w, true);
        TDefaultFeldNamen::LeerWerteSetzen(w, felder);
    }
    // Eine einzelne Liste geht direkt an die Engine; in einer Transaktion mehrerer Listen über deren Qt-Weg.
    // Der Änderungszähler des Betriebsjahrs wird in derselben Transaktion geprüft und erhöht: hat ein
    // anderer Arbeitsplatz inzwischen gespeichert, wird nichts geschrieben (TBetriebsjahrGeaendert).
    TTabellenZugriff::TabelleSchreibenListe(dm.Verbindung(), tabelle, felder, liste, BetNR, WJVon,
                                            TTabellenZugriff::SchnellsterWeg(dm.Verbindung(), felder),
                                            [this](TZeilenSchreiber &s) { TAenderungsZaehler::Zaehlen(s, *this); });
}

template <auto Mitglied>
TBetriebsjahrListenEintrag TBetrieb::listenEintrag(TBetriebsjahrListe liste, const QString &name, const QString &tabelle,
                                               std::function<void(TBetrieb &)> nachDemLesen)
{
    return {liste,
            name,
            tabelle,
            [tabelle, nachDemLesen](TDM &dm, TBetrieb &b) {
                lesen(dm, tabelle, b.*Mitglied, b.BetNR, b.WJVon);
                if (nachDemLesen)
                    nachDemLesen(b);
            },
            [tabelle](TDM &dm, TBetrieb &b) { b.listeSpeichern(dm, tabelle, b.*Mitglied); },
            [](TBetrieb &ziel, const TBetrieb &quelle) {
                (ziel.*Mitglied).Clear();
                (ziel.*Mitglied).CopyFrom(quelle.*Mitglied);
            },
            [](TBetrieb &b) { (b.*Mitglied).Clear(); },
            [](TBetrieb &a, TBetrieb &b) { std::swap(a.*Mitglied, b.*Mitglied); }};
}

const std::vector<TBetriebsjahrListenEintrag> &TBetrieb::Listen()
{
    static const std::vector<TBetriebsjahrListenEintrag> listen = [] {
        using L = TBetriebsjahrListe;
        std::vector<TBetriebsjahrListenEintrag> l{
            listenEintrag<&TBetrieb::Schlaege>(L::Schlaege, QStringLiteral("Schlaege"), QStringLiteral("SCHLAEGE"),
                                               [](TBetrieb &b) {
                                                   b.Schlaege.SetzeSortID();
                                                   b.Schlaege.GetMaxID();
                                               }),
            listenEintrag<&TBetrieb::BodenProben>(L::BodenProben, QStringLiteral("BodenProben"),
                                                  QStringLiteral("BODENUNTERSUCHUNG")),
            listenEintrag<&TBetrieb::Fruechte>(L::Fruechte, QStringLiteral("Fruechte"), QStringLiteral("FRUCHTFOLGE")),
            listenEintrag<&TBetrieb::VorFruechte>(L::VorFruechte, QStringLiteral("VorFruechte"),
                                                  QStringLiteral("VORFRUECHTE")),
            listenEintrag<&TBetrieb::VorjahresDuengerListe>(L::VorjahresDuenger, QStringLiteral("VorjahresDuengerListe"),
                                                            QStringLiteral("DUENGERVORJAHRE")),
            listenEintrag<&TBetrieb::OrgDungVerfuegbar>(L::OrgDungVerfuegbar, QStringLiteral("OrgDungVerfuegbar"),
                                                        QStringLiteral("ORG_DUNG")),
            listenEintrag<&TBetrieb::OrgDungZuteilung>(L::OrgDungZuteilung, QStringLiteral("OrgDungZuteilung"),
                                                       QStringLiteral("ORG_DUNG_ZUTEILUNG")),
            listenEintrag<&TBetrieb::MinDungZuteilung>(L::MinDungZuteilung, QStringLiteral("MinDungZuteilung"),
                                                       QStringLiteral("MINERAL_DUNG_ZUTEILUNG")),
            listenEintrag<&TBetrieb::DokuOrgDungZuteilung>(L::DokuOrgDungZuteilung, QStringLiteral("DokuOrgDungZuteilung"),
                                                           QStringLiteral("DOKU_ORG_DUNG_ZUTEILUNG")),
            listenEintrag<&TBetrieb::DokuMinDungZuteilung>(L::DokuMinDungZuteilung, QStringLiteral("DokuMinDungZuteilung"),
                                                           QStringLiteral("DOKU_MINERAL_DUNG_ZUTEILUNG")),
            listenEintrag<&TBetrieb::DurchschnittsErtraege>(L::DurchschnittsErtraege,
                                                            QStringLiteral("DurchschnittsErtraege"),
                                                            QStringLiteral("VORJAHRESERTRAEGE"),
                                                            [](TBetrieb &b) { b.DurchschnittsErtraege.AlleBerechnen(); }),
            listenEintrag<&TBetrieb::WeideTiere>(L::WeideTiere, QStringLiteral("WeideTiere"),
                                                 QStringLiteral("DOKU_WEIDETIERE")),
            listenEintrag<&TBetrieb::DokuPflanzenschutz>(L::DokuPflanzenschutz, QStringLiteral("DokuPflanzenschutz"),
                                                         QStringLiteral("DOKU_PFLANZENSCHUTZ")),
            listenEintrag<&TBetrieb::MineralDuengerEigen>(L::MineralDuengerEigen, QStringLiteral("MineralDuengerEigen"),
                                                          QStringLiteral("MINERAL_DUENGER")),
            listenEintrag<&TBetrieb::Tessaro170KgNDaten>(L::Tessaro170KgNDaten, QStringLiteral("Tessaro170KgNDaten"),
                                                         QStringLiteral("TESSARO_DATEN_170")),
            listenEintrag<&TBetrieb::SchlagGrenzen>(L::SchlagGrenzen, QStringLiteral("SchlagGrenzen"),
                                                    QStringLiteral("SCHLAG_GRENZEN")),
        };
        // Schläge: Max_ID gehört zur Liste.
        TBetriebsjahrListenEintrag &schlaege = l[size_t(L::Schlaege)];
        schlaege.Leeren = [](TBetrieb &b) {
            b.Schlaege.Clear();
            b.Schlaege.Max_ID = -1;
        };
        schlaege.Kopieren = [](TBetrieb &ziel, const TBetrieb &quelle) {
            ziel.Schlaege.Clear();
            ziel.Schlaege.CopyFrom(quelle.Schlaege);
            ziel.Schlaege.Max_ID = quelle.Schlaege.Max_ID;
        };
        // Der Bearbeitungsstand hat keine festen Felder: gelesen und geschrieben nach Wertnamen.
        l.push_back({L::Bearbeitungsstand, QStringLiteral("Bearbeitungsstand"), QStringLiteral("FORMULARINFO"),
                     [](TDM &dm, TBetrieb &b) {
                         TTabellenZugriff::TabelleLesen(dm.Verbindung(), QStringLiteral("FORMULARINFO"), nullptr,
                                                        b.Bearbeitungsstand, b.BetNR, b.WJVon);
                     },
                     [](TDM &dm, TBetrieb &b) { b.bearbeitungsstandSchreiben(dm); },
                     [](TBetrieb &ziel, const TBetrieb &quelle) {
                         ziel.Bearbeitungsstand.Clear();
                         ziel.Bearbeitungsstand.CopyFrom(quelle.Bearbeitungsstand);
                     },
                     [](TBetrieb &b) { b.Bearbeitungsstand.Clear(); },
                     [](TBetrieb &a, TBetrieb &b) { std::swap(a.Bearbeitungsstand, b.Bearbeitungsstand); }});
        for (size_t i = 0; i < l.size(); ++i)
            Q_ASSERT(size_t(l[i].Liste) == i);
        return l;
    }();
    return listen;
}

const TBetriebsjahrListenEintrag &TBetrieb::Liste(TBetriebsjahrListe liste)
{
    return Listen()[size_t(liste)];
}

void TBetrieb::SchlaegeSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::Schlaege); }
void TBetrieb::BodenuntersuchungSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::BodenProben); }
void TBetrieb::FruechteSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::Fruechte); }
void TBetrieb::VorfruechteSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::VorFruechte); }
void TBetrieb::VorJahresDuengerSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::VorjahresDuenger); }
void TBetrieb::OrgDungVerfuegbarSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::OrgDungVerfuegbar); }
void TBetrieb::OrgDungZuteilungSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::OrgDungZuteilung); }
void TBetrieb::MinDungZuteilungSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::MinDungZuteilung); }
void TBetrieb::DokuOrgDungZuteilungSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::DokuOrgDungZuteilung); }
void TBetrieb::DokuMinDungZuteilungSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::DokuMinDungZuteilung); }
void TBetrieb::DurchschnittsErtraegeSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::DurchschnittsErtraege); }
void TBetrieb::WeideTiereSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::WeideTiere); }
void TBetrieb::DokuPflanzenschutzSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::DokuPflanzenschutz); }
void TBetrieb::MineralDuengerEigenSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::MineralDuengerEigen); }
void TBetrieb::Tessaro170KgNDatenSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::Tessaro170KgNDaten); }
void TBetrieb::SchlagGrenzenSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::SchlagGrenzen); }
void TBetrieb::BearbeitungsstandSpeichern(TDM &dm) { ListeSpeichern(dm, TBetriebsjahrListe::Bearbeitungsstand); }

void TBetrieb::ListeSpeichern(TDM &dm, TBetriebsjahrListe liste) { Liste(liste).Speichern(dm, *this); }
void TBetrieb::ListeTauschen(TBetrieb &anderer, TBetriebsjahrListe liste) { Liste(liste).Tauschen(*this, anderer); }
void TBetrieb::ListeKopieren(const TBetrieb &quelle, TBetriebsjahrListe liste) { Liste(liste).Kopieren(*this, quelle); }

void TBetrieb::Tessaro170KgNDatenLoeschen(TDM &dm)
{
    // Gespeichert wird ein Stand mit leerer Liste; getauscht wird erst danach.
    TBetrieb leer;
    leer.CopyBetriebsInfoFrom(*this);
    leer.Tessaro170KgNDatenSpeichern(dm);
    ListeTauschen(leer, TBetriebsjahrListe::Tessaro170KgNDaten);
}

void TBetrieb::bearbeitungsstandSchreiben(TDM &dm)
{
    for (const auto &w : Bearbeitungsstand)
        if (w->GetValueInt64(QStringLiteral("BETRIEBSNUMMER")) != BetNR || w->GetValueInt(QStringLiteral("WJVON")) != WJVon)
            SetDefaultWertFelderInWertListe(*w, true);
    TTabellenZugriff::TabelleSchreibenNachWertnamen(dm.Verbindung(), QStringLiteral("FORMULARINFO"), BetNR, WJVon,
                                                    Bearbeitungsstand);
}

void TBetrieb::SetDefaultWertFelderInWertListe(TWertListe &liste, bool ueberschreiben) const
{
    if (!ueberschreiben && liste.FindWert(QStringLiteral("BETRIEBSNUMMER")) >= 0)
        return;
    liste.SetValue(QStringLiteral("BETRIEBSNUMMER"), QString::number(BetNR), u'S');
    liste.SetValue(QStringLiteral("WJVON"), QString::number(WJVon), u'S');
}

std::unique_ptr<TBetrieb> TBetrieb::ZuletztGewaehltenBetriebLaden(TDM &dm)
{
    try {
        const QStringList nr = dm.ProgInfoWerte(LetzteBetriebNr);
        const QStringList wj = dm.ProgInfoWerte(LetztesWJ);
        qint64 betNr = 0, wjVon = 0;
        if (nr.isEmpty() || wj.isEmpty() || !Zahltext::leseInt64(nr.first(), betNr) || !Zahltext::leseInt64(wj.first(), wjVon))
            return nullptr;
        return BetriebLaden(dm, betNr, int(wjVon));
    } catch (...) {
        return nullptr;
    }
}

void TBetrieb::ZuletztGewaehltenBetriebMerken(TDM &dm, const TBetrieb &betrieb)
{
    // Ersetzt ein vorhandenes Paar, damit es nie zwei gemerkte Betriebsjahre gibt.
    TTransaktion transaktion(dm.Verbindung());
    dm.ProgInfoLoeschen(LetzteBetriebNr);
    dm.ProgInfoLoeschen(LetztesWJ);
    dm.ProgInfoSetzen(QString(), LetzteBetriebNr, BetNr2String(betrieb.BetNR));
    dm.ProgInfoSetzen(QString(), LetztesWJ, QString::number(betrieb.WJVon));
    transaktion.Commit();
}

void TBetrieb::ZuletztGewaehltenBetriebVergessen(TDM &dm)
{
    TTransaktion transaktion(dm.Verbindung());
    dm.ProgInfoLoeschen(LetzteBetriebNr);
    dm.ProgInfoLoeschen(LetztesWJ);
    transaktion.Commit();
}

QString TBetrieb::BetNr2String(qint64 betNr)
{
    return Zahltext::format(u"%.12d", betNr);
}

QString TBetrieb::WJVonAsString() const
{
    return Zahltext::format(u"%.2d.%.2d.%.4d", QVariantList{WJVon % 100, (WJVon / 100) % 100, WJVon / 10000});
}

bool TBetrieb::PasstZumFilter(const QString &filter) const
{
    if (filter.isEmpty())
        return true;
    const QString felder[] = {BetName, Nachname, BetNrAsString(), Strasse, Ort, QString::number(PLZ), Berater, TmpInfo};
    for (const QString &f : felder)
        if (f.contains(filter, Qt::CaseInsensitive))
            return true;
    return false;
}

bool TBetrieb::DokuVorhanden(int schlagID, std::optional<int> kulturID) const
{
    return hatEintrag(DokuOrgDungZuteilung, schlagID, kulturID) || hatEintrag(DokuMinDungZuteilung, schlagID, kulturID) ||
           hatEintrag(WeideTiere, schlagID, kulturID) || hatEintrag(DokuPflanzenschutz, schlagID, kulturID);
}

bool TBetrieb::DokuVorhanden(const TWirtschaftsDung &dung) const
{
    for (const TWirtschaftsDungZuteilung *z : DokuOrgDungZuteilung)
        if (z->Dung_ID() == dung.ID())
            return true;
    return false;
}

bool TBetrieb::SchlagDeaktivierbar(const TSchlag &schlag) const
{
    for (const TFrucht *f : Fruechte)
        if (f->Schlag_ID() == schlag.ID())
            return false;
    return !hatEintrag(DokuPflanzenschutz, schlag.ID(), -1);
}

bool TBetrieb::SchlagStatusWaehlen(TSchlag &schlag, int auswahl) const
{
    if (auswahl <= 0 || auswahl > 3)
        return false;
    const int status = auswahl - 1;
    if (status != 0 && !SchlagDeaktivierbar(schlag))
        return false;
    schlag.SetStatus(status);
    return true;
}

void TBetrieb::RechneBedarfswerteNeu(TDM &dm, TBedarfsBerechnung &berechnung)
{
    berechnung.Neuberechnen(*this);
    FruechteSpeichern(dm);
}

void TBetrieb::Schlagloeschen(const TSchlag &schlag)
{
    const int id = schlag.ID();
    for (int i = 0; i < Schlaege.Count(); ++i) {
        if (Schlaege[i]->ID() == id) {
            Schlaege.Delete(i);
            return;
        }
    }
}
