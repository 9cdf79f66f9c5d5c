// Berichte zeigen dieselben Zahlen wie Rechnung und Formulare: jeder Wert, den eine ausgelieferte Vorlage für
// einen Schlag und eine Kultur druckt, wird mit dem Wert der Bedarfs- und Deckungsrechnung verglichen – auf dem
// Beispielbetrieb und auf einem daraus erzeugten Betrieb mit N-Kulisse auf jedem Schlag, mehreren Kulturen je
// Schlag sowie geplanten und aufgezeichneten Gaben. Dazu die Fälle der einzelnen Fehler (Antragsnummer mit
// Buchstaben, Durchschnittserträge, Schlagnummer, Fußzeile, Herleitung P/K).
#include "app/auswertungdrucken.h"

#include "app/beispielbetrieb.h"
#include "app/programmumgebung.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "planning/betriebsneuberechnung.h"
#include "planning/duengerdeckung.h"
#include "reports/lldruck.h"
#include "reports/reporttabelle.h"
#include "reports/vorlagenkontext.h"

#include <QDir>
#include <QFile>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

using namespace Testhilfe;

namespace {

using D = TDuengerDeckung;

// Die Werte, die Rechnung und Formulare für eine Kultur zeigen, nach Planung und nach Dokumentation.
struct TSoll
{
    std::map<QString, double> Werte;
    bool Kulisse = false;
};

QString schluessel(int schlag, int frucht)
{
    return QStringLiteral("%1;%2").arg(schlag).arg(frucht);
}

// Geplante oder aufgezeichnete P2O5-Zufuhr je Kultur (kg/ha): die Summe der Zeilen der Zuteilungsformulare.
template <typename Org, typename Min>
void p2o5Zufuhr(std::map<QString, TSoll> &r, const Org &org, const Min &min, const QString &name)
{
    for (auto &[k, s] : r)
        s.Werte[name] = 0;
    for (const auto *z : org)
        r[schluessel(z->Schlag_ID(), z->Frucht_ID())].Werte[name] += z->Zugeteilt_P();
    for (const auto *z : min)
        r[schluessel(z->Schlag_ID(), z->Frucht_ID())].Werte[name] += z->Zugeteilt_P();
}

// Der 170-kg-N-Nachweis, wie ihn die Formulare der organischen Düngung zeigen: kg N/ha und ob eingehalten.
struct TSoll170
{
    double Plan = 0, Doku = 0;
    bool PlanEingehalten = true, DokuEingehalten = true;
};

std::map<QString, TSoll> sollWerte(const TBetrieb &betrieb, TSoll170 &n170)
{
    std::unique_ptr<TBetrieb> b = betrieb.CreateCopy();
    std::map<QString, TSoll> r;
    D::BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(*b, 100090);
    double flaeche = 0;
    D::OrgNJeHa(b->OrgDungZuteilung, b->Schlaege, n170.Plan, flaeche);
    n170.PlanEingehalten = D::Ueberschreitung170(b->OrgDungZuteilung, b->Schlaege) <= 0;
    for (const TFrucht *f : b->Fruechte) {
        TSoll &s = r[schluessel(f->Schlag_ID(), f->Frucht_ID())];
        s.Kulisse = f->N_Bedarf_Kulisse_Ausgangswert_Gesetzt();
        for (const char16_t *n : {u"N_BEDARF_BRUTTO", u"N_BEDARF_NETTO", u"P_BEDARF_NETTO", u"K_BEDARF_NETTO",
                                  u"MG_BEDARF_NETTO", u"CAO_BEDARF_NETTO", u"S_BEDARF_NETTO"})
            s.Werte[QString::fromUtf16(n)] = f->GetValueExt(QString::fromUtf16(n));
        // Der Restbedarf ist der der Zuteilungsansichten, der wirksame Bedarf der der N-Kulisse.
        s.Werte[QStringLiteral("N_BEDARF_KORR")] = f->N_Bedarf_Netto_Wirksam();
        s.Werte[QStringLiteral("REST_N_PLAN")] = D::Rest(*f, D::N);
        s.Werte[QStringLiteral("PLAN_N_HA")] = f->N_Bedarf_Netto_Wirksam() - D::Rest(*f, D::N);
        s.Werte[QStringLiteral("REST_P2O5_PLAN")] = D::Rest(*f, D::P);
    }
    p2o5Zufuhr(r, b->OrgDungZuteilung, b->MinDungZuteilung, QStringLiteral("PLAN_P2O5_HA"));
    D::BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(*b, 100110);
    // Der 170-kg-N-Wert der Dokumentation, wie ihn das Formular "Dokumentation organische Düngung" zeigt.
    D::OrgNJeHa(b->DokuOrgDungZuteilung, b->Schlaege, n170.Doku, flaeche);
    n170.DokuEingehalten = D::Ueberschreitung170(b->DokuOrgDungZuteilung, b->Schlaege) <= 0;
    for (const TFrucht *f : b->Fruechte) {
        TSoll &s = r[schluessel(f->Schlag_ID(), f->Frucht_ID())];
        s.Werte[QStringLiteral("REST_N_DOKU")] = D::Rest(*f, D::N);
        s.Werte[QStringLiteral("DOKU_N_HA")] = f->N_Bedarf_Netto_Wirksam() - D::Rest(*f, D::N);
        s.Werte[QStringLiteral("REST_P2O5_DOKU")] = D::Rest(*f, D::P);
        s.Werte[QStringLiteral("DOKU_ORG_N_GESAMT_HA")] = f->GetValueExt(QStringLiteral("Zugeteilt_N_Gesamt_ha"));
    }
    return r;
}

// Gedruckte Zahl in deutscher Schreibweise und die Zahl ihrer Nachkommastellen; false, wenn es keine ist.
bool gedruckteZahl(QString text, double &wert, int &stellen)
{
    text = text.trimmed().replace(QChar(0x2212), u'-');
    // Ein Überschuss steht als "0 (Überschuss 23)" da: gerechnet ist er −23.
    static const QRegularExpression ueberschuss(QStringLiteral("^0 \\(Überschuss (\\d+)\\)$"));
    if (const auto m = ueberschuss.match(text); m.hasMatch()) {
        stellen = 0;
        wert = -m.captured(1).toDouble();
        return true;
    }
    const qsizetype komma = text.indexOf(u',');
    stellen = komma < 0 ? 0 : int(text.size() - komma - 1);
    text.remove(u'.').replace(u',', u'.');
    bool ok = false;
    wert = text.toDouble(&ok);
    return ok;
}

// Was eine Vorlage bewusst anders zeigt und in ihrer eigenen Überschrift sagt: der N-Düngebedarf vor dem
// Abschlag in der N-Kulisse in der Herleitung ("…, vor dem Abschlag in der N-Kulisse").
const std::set<std::pair<QString, QString>> &Ausnahmen()
{
    static const std::set<std::pair<QString, QString>> a = {
        {QStringLiteral("Schlag.lst"), QStringLiteral("N_BEDARF_NETTO")},
        {QStringLiteral("DuengebedarfN.lst"), QStringLiteral("N_BEDARF_NETTO")},
    };
    return a;
}

class Berichtswerte : public TProgrammUmgebung
{
protected:
    void SetUp() override
    {
        TProgrammUmgebung::SetUp();
        const QString quelle = QStringLiteral(KAMVERO_BIN_DIR "/Report/");
        QDir().mkpath(prog + QStringLiteral("Report"));
        for (const QString &datei : QDir(quelle).entryList(QDir::Files))
            QFile::copy(quelle + datei, prog + QStringLiteral("Report/") + datei);
        dm = Oeffnen();
        const TBeispielbetriebErgebnis e = TBeispielbetrieb::Anlegen(*dm, QDate(2025, 5, 1));
        ASSERT_TRUE(e.Angelegt) << e.Meldung.toStdString();
        wjVon = e.WJVon;
        betrieb = TBetrieb::BetriebLaden(*dm, TBeispielbetrieb::BetNr, wjVon);
        ASSERT_NE(betrieb, nullptr);
    }

    // Jede Vorlage des Druckmenüs: jeder gedruckte Wert einer Kultur gegen Rechnung und Formulare.
    // Liefert die Abweichungen mit Vorlage, Schlag und Spalte.
    QStringList Abweichungen(const TBetrieb &b)
    {
        TSoll170 n170;
        const std::map<QString, TSoll> soll = sollWerte(b, n170);
        QStringList fehler;
        TAuswertungDrucken druck(b, *dm);
        for (const TReportEintrag &e : druck.DruckMenue()) {
            if (e.ReportDatei.isEmpty())
                continue;
            QString lauf;
            const std::vector<TGedruckterWert> werte = druck.GedruckteWerte(e.ReportDatei, lauf);
            if (!lauf.isEmpty()) {
                fehler << e.ReportDatei + QStringLiteral(": ") + lauf;
                continue;
            }
            std::set<QString> kulissenKulturMitKorr, kulissenKulturMitN;
            for (const TGedruckterWert &w : werte) {
                double gedruckt = 0;
                int stellen = 0;
                for (const auto &[variable, eingehalten] : {std::pair{u"N170_Plan_eingehalten", n170.PlanEingehalten},
                                                            std::pair{u"N170_Doku_eingehalten", n170.DokuEingehalten}})
                    if (w.Tabelle.isEmpty() && w.Spalte == QStringView(variable)
                        && w.Text != (eingehalten ? QStringLiteral("ja") : QStringLiteral("nein")))
                        fehler << QStringLiteral("%1: %2 gedruckt %3").arg(e.ReportDatei, QString::fromUtf16(variable), w.Text);
                for (const auto &[variable, soll170] : {std::pair{u"N170_Plan_kgN_ha", n170.Plan}, std::pair{u"N170_Doku_kgN_ha", n170.Doku}})
                    if (w.Tabelle.isEmpty() && w.Spalte == QStringView(variable) && gedruckteZahl(w.Text, gedruckt, stellen)
                        && std::fabs(gedruckt - soll170) > 0.5 * std::pow(10.0, -stellen) + 1e-6)
                        fehler << QStringLiteral("%1: %2 gedruckt %3, gerechnet %4")
                                      .arg(e.ReportDatei, QString::fromUtf16(variable), w.Text)
                                      .arg(soll170);
                // Balkenbreiten (Anteile in %) sind keine Zahlen des Berichts.
                if (w.Tabelle != u"AlleDaten" || w.SchlagId < 0 || w.FruchtId < 0 || w.Format.startsWith(u"prozent"))
                    continue;
                const QString k = schluessel(w.SchlagId, w.FruchtId);
                const auto s = soll.find(k);
                if (s == soll.end())
                    continue;
                if (s->second.Kulisse && (w.Spalte == u"N_BEDARF_KORR" || w.Spalte == u"N_BEDARF_NETTO"))
                    (w.Spalte == u"N_BEDARF_KORR" ? kulissenKulturMitKorr : kulissenKulturMitN).insert(k);
                const auto sw = s->second.Werte.find(w.Spalte);
                if (sw == s->second.Werte.end())
                    continue;
                if (w.Spalte == u"N_BEDARF_NETTO" && s->second.Kulisse
                    && !Ausnahmen().count({e.ReportDatei, w.Spalte})) {
                    fehler << QStringLiteral("%1, Schlag %2, Kultur %3: druckt den N-Bedarf ohne die Korrektur der N-Kulisse")
                                  .arg(e.ReportDatei).arg(w.SchlagId).arg(w.FruchtId);
                    continue;
                }
                if (!gedruckteZahl(w.Text, gedruckt, stellen)) {
                    fehler << QStringLiteral("%1, Schlag %2, Kultur %3, %4: keine Zahl „%5“")
                                  .arg(e.ReportDatei).arg(w.SchlagId).arg(w.FruchtId).arg(w.Spalte, w.Text);
                    continue;
                }
                if (std::fabs(gedruckt - sw->second) > 0.5 * std::pow(10.0, -stellen) + 1e-6)
                    fehler << QStringLiteral("%1, Schlag %2, Kultur %3, %4: gedruckt %5, gerechnet %6")
                                  .arg(e.ReportDatei).arg(w.SchlagId).arg(w.FruchtId).arg(w.Spalte, w.Text)
                                  .arg(sw->second);
            }
            // Wo eine Vorlage den N-Bedarf einer Kultur der N-Kulisse nennt, nennt sie auch den korrigierten.
            for (const QString &k : kulissenKulturMitN)
                if (!kulissenKulturMitKorr.count(k))
                    fehler << QStringLiteral("%1, Kultur %2: N-Bedarf ohne korrigierten Wert der N-Kulisse").arg(e.ReportDatei, k);
        }
        return fehler;
    }

    std::unique_ptr<TDM> dm;
    std::unique_ptr<TBetrieb> betrieb;
    int wjVon = 0;
};

} // namespace

TEST_F(Berichtswerte, BeispielbetriebDruckJedeZahlWieDieRechnung)
{
    const QStringList fehler = Abweichungen(*betrieb);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
}

TEST_F(Berichtswerte, ErzeugterBetriebMitNKulisseUndDokumentation)
{
    // Jeder Schlag in der N-Kulisse, jede geplante Wirtschaftsdüngergabe auch aufgezeichnet (mit Datum).
    for (TSchlag *s : betrieb->Schlaege)
        s->SetValueInt(QStringLiteral("N_ROT"), 1);
    for (const TWirtschaftsDungZuteilung *z : betrieb->OrgDungZuteilung) {
        TWirtschaftsDungZuteilung *neu = betrieb->DokuOrgDungZuteilung.Anfuegen();
        neu->CopyFrom(*z);
        neu->SetValueInt(QStringLiteral("AUSGEBRACHT_AM"), wjVon + 400);
    }
    // Eine Gabe noch ohne Datum zählt wie im Formular; ein Schlag mit niedrigerer Obergrenze senkt die des
    // Betriebs unter 170.
    ASSERT_GT(betrieb->DokuOrgDungZuteilung.Count(), 1);
    betrieb->DokuOrgDungZuteilung.Items(0)->SetValueInt(QStringLiteral("AUSGEBRACHT_AM"), 0);
    betrieb->Schlaege.Items(0)->SetN_Grenze_170(100);
    betrieb->SchlaegeSpeichern(*dm);
    betrieb->DokuOrgDungZuteilungSpeichern(*dm);
    betrieb->GleicheSchlaegeUndDatenAb(*dm, true);
    TBetriebsNeuberechnung neu;
    betrieb->RechneBedarfswerteNeu(*dm, neu);

    int kulisse = 0, mehrereKulturen = 0;
    std::map<int, int> jeSchlag;
    for (const TFrucht *f : betrieb->Fruechte) {
        kulisse += f->N_Bedarf_Kulisse_Ausgangswert_Gesetzt() ? 1 : 0;
        ++jeSchlag[f->Schlag_ID()];
    }
    for (const auto &[s, n] : jeSchlag)
        mehrereKulturen += n > 1 ? 1 : 0;
    ASSERT_GT(kulisse, 3);
    ASSERT_GT(mehrereKulturen, 0) << "der Betrieb hat Schläge mit mehreren Kulturen";
    ASSERT_GT(betrieb->DokuOrgDungZuteilung.Count(), 0);

    const QStringList fehler = Abweichungen(*betrieb);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
}

namespace {

// Die gedruckten Werte einer Vorlage je Spalte und Kultur.
std::map<QString, std::map<QString, QString>> jeKultur(const std::vector<TGedruckterWert> &werte)
{
    std::map<QString, std::map<QString, QString>> r;
    for (const TGedruckterWert &w : werte)
        if (w.SchlagId >= 0 && w.FruchtId >= 0)
            r[schluessel(w.SchlagId, w.FruchtId)][w.Spalte] = w.Text;
    return r;
}

double zahl(const QString &text)
{
    double w = 0;
    int stellen = 0;
    EXPECT_TRUE(gedruckteZahl(text, w, stellen)) << text.toStdString();
    return w;
}

} // namespace

TEST_F(Berichtswerte, NKulisseAbschlagAlsEigeneZeileUndKorrigierterRestbedarf)
{
    const TFrucht *mais = nullptr;
    for (const TFrucht *f : betrieb->Fruechte)
        if (f->N_Bedarf_Kulisse_Ausgangswert_Gesetzt())
            mais = f;
    ASSERT_NE(mais, nullptr) << "der Beispielbetrieb hat eine Kultur in der N-Kulisse";
    const QString k = schluessel(mais->Schlag_ID(), mais->Frucht_ID());
    const double netto = mais->GetValueExt(QStringLiteral("N_BEDARF_NETTO")), korr = mais->N_Bedarf_Netto_Wirksam();
    ASSERT_LT(korr, netto);

    TAuswertungDrucken druck(*betrieb, *dm);
    QString fehler;
    auto n = jeKultur(druck.GedruckteWerte(QStringLiteral("DuengebedarfN.lst"), fehler))[k];
    ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    EXPECT_NEAR(zahl(n[QStringLiteral("N_BEDARF_NETTO")]) - zahl(n[QStringLiteral("N_ABSCHLAG_KULISSE")]),
                zahl(n[QStringLiteral("N_BEDARF_KORR")]), 1.0);
    EXPECT_NEAR(zahl(n[QStringLiteral("N_BEDARF_KORR")]), korr, 0.5);

    // Rest-N der Planung: vom korrigierten Bedarf aus, wie in der Planung organischer Düngung.
    auto p = jeKultur(druck.GedruckteWerte(QStringLiteral("Duengeplanung.lst"), fehler))[k];
    EXPECT_NEAR(zahl(p[QStringLiteral("N_BEDARF_KORR")]) - zahl(p[QStringLiteral("PLAN_ORG_N_HA")])
                    - zahl(p[QStringLiteral("PLAN_MIN_N_HA")]),
                zahl(p[QStringLiteral("REST_N_PLAN")]), 1.5);
}

TEST_F(Berichtswerte, AntragsnummerMitBuchstabeBrichtKeinenBericht)
{
    betrieb->Schlaege.Items(0)->SetValue(QStringLiteral("SCHLAG_NR_ANTRAG"), QStringLiteral("12a"), u'S');
    betrieb->SchlaegeSpeichern(*dm);
    // Auch das Schlagblatt eines anderen Schlags und die Pflanzenschutzliste entstehen.
    const int anderer = betrieb->Schlaege.Items(1)->ID();
    TAuswertungDrucken einer(*betrieb, *dm, anderer);
    QString fehler;
    EXPECT_FALSE(einer.GedruckteWerte(QStringLiteral("Schlag.lst"), fehler).empty());
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    TAuswertungDrucken alle(*betrieb, *dm);
    alle.GedruckteWerte(QStringLiteral("Pflanzenschutz.lst"), fehler);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
}

TEST_F(Berichtswerte, DurchschnittsertraegeJeHektarMitJahrenUndReihe)
{
    ASSERT_GT(betrieb->DurchschnittsErtraege.Count(), 0);
    TAuswertungDrucken druck(*betrieb, *dm);
    QString fehler;
    const auto werte = druck.GedruckteWerte(QStringLiteral("Durchschnittsertraege.lst"), fehler);
    ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    std::vector<QString> ertrag1, jahre;
    int reihen = 0;
    for (const TGedruckterWert &w : werte) {
        if (w.Spalte == u"VJ1_ERTRAG_HA")
            ertrag1.push_back(w.Text);
        if (w.Spalte.startsWith(u"VJ") && w.Spalte.endsWith(u"_Jahr"))
            jahre.push_back(w.Text);
        reihen += w.Spalte == u"N_KULISSE" ? 1 : 0;
        EXPECT_FALSE(w.Spalte.endsWith(u"_ERNTEMENGE")) << "gedruckt wird der Ertrag je ha, nicht die Erntemenge";
    }
    ASSERT_EQ(jahre.size(), 6u) << "sechs Jahre mit Jahreszahl";
    EXPECT_EQ(jahre.front(), QString::number(wjVon / 10000 - 1));
    ASSERT_EQ(int(ertrag1.size()), betrieb->DurchschnittsErtraege.Count());
    for (int i = 0; i < betrieb->DurchschnittsErtraege.Count(); ++i)
        EXPECT_NEAR(zahl(ertrag1[size_t(i)]), betrieb->DurchschnittsErtraege.Items(i)->Durchschnitt_VJ(1), 0.05);
}

TEST_F(Berichtswerte, NummernspalteZeigtDieSchlagnummerUndDieFlikSteht)
{
    for (TSchlag *s : betrieb->Schlaege)
        s->SetFLIK(QStringLiteral("DENILI0123456789"));
    betrieb->SchlaegeSpeichern(*dm);
    TAuswertungDrucken druck(*betrieb, *dm);
    struct Fall { const char *vorlage; bool flik; };
    for (const Fall &f : {Fall{"Jahresuebersicht.lst", false}, Fall{"DuengebedarfN.lst", false},
                          Fall{"Duengeplanung.lst", false}, Fall{"Bodenuntersuchungen.lst", false},
                          Fall{"Auswertung.lst", true}, Fall{"Schlag.lst", true}}) {
        QString fehler;
        const auto werte = druck.GedruckteWerte(QString::fromUtf8(f.vorlage), fehler);
        ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
        int nr = 0, flik = 0;
        for (const TGedruckterWert &w : werte) {
            nr += w.Spalte == u"SORT_ID" ? 1 : 0;
            if (w.Spalte == u"SORT_ID")
                EXPECT_GE(w.Text.toInt(), 1) << f.vorlage << ": die Schlagnummer der Formulare zählt ab 1";
            flik += w.Spalte == u"SCHLAG_NR" ? 1 : 0;
        }
        EXPECT_GT(nr, 0) << f.vorlage;
        EXPECT_EQ(flik > 0, f.flik) << f.vorlage << ": die FLIK steht nur unter ihrer eigenen Überschrift";
    }
}

TEST(Anschrift, LeereTeileFehlen)
{
    struct Fall { const char *vorname, *nachname, *strasse; int plz; const char *ort, *erwartet; };
    const Fall faelle[] = {
        {"", "", "", 0, "", ""},
        {"Anna", "Hof", "", 0, "", "Anna Hof"},
        {"", "Hof", "Dorfstr. 1", 0, "Au", "Hof, Dorfstr. 1, Au"},
        {"Anna", "Hof", "Dorfstr. 1", 1234, "Au", "Anna Hof, Dorfstr. 1, 01234 Au"},
    };
    for (const Fall &f : faelle) {
        TBetrieb b;
        b.Vorname = QString::fromUtf8(f.vorname);
        b.Nachname = QString::fromUtf8(f.nachname);
        b.Strasse = QString::fromUtf8(f.strasse);
        b.PLZ = f.plz;
        b.Ort = QString::fromUtf8(f.ort);
        EXPECT_EQ(TAuswertungDrucken::AnschriftZeile(b), QString::fromUtf8(f.erwartet));
    }
}

TEST_F(Berichtswerte, HerleitungVonPhosphatKaliMagnesiumGehtWieGedrucktAuf)
{
    TAuswertungDrucken druck(*betrieb, *dm);
    for (const char *vorlage : {"DuengebedarfPKMgCa.lst", "Schlag.lst"}) {
        QString fehler;
        const auto kulturen = jeKultur(druck.GedruckteWerte(QString::fromUtf8(vorlage), fehler));
        ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
        int zeilen = 0;
        for (const auto &[k, w] : kulturen) {
            const TFrucht *f = betrieb->Fruechte.GetFrucht(k.section(u';', 0, 0).toInt(), k.section(u';', 1, 1).toInt());
            ASSERT_NE(f, nullptr);
            for (const auto &[kurz, netto] : {std::pair{"P", "P_BEDARF_NETTO"}, std::pair{"K", "K_BEDARF_NETTO"},
                                              std::pair{"MG", "MG_BEDARF_NETTO"}}) {
                const QString p = QString::fromUtf8(kurz);
                if (!w.count(p + QStringLiteral("_HERL_ERGEBNIS")))
                    continue;
                ++zeilen;
                const double summe = zahl(w.at(p + QStringLiteral("_HERL_BRUTTO")))
                                     + zahl(w.at(p + QStringLiteral("_HERL_GEHALTSKLASSE")))
                                     + zahl(w.at(p + QStringLiteral("_HERL_ERNTEREST")));
                EXPECT_DOUBLE_EQ(summe, zahl(w.at(p + QStringLiteral("_HERL_ERGEBNIS")))) << vorlage << ' ' << k.toStdString();
                // Das Ergebnis ist der gerundete Nettobedarf der Formulare (dieselbe Zahl, derselbe Überschuss).
                EXPECT_DOUBLE_EQ(summe, std::round(f->GetValueExt(QString::fromUtf8(netto)))) << vorlage << ' ' << k.toStdString();
            }
        }
        EXPECT_GT(zeilen, 0) << vorlage;
    }
}

TEST_F(Berichtswerte, SchlagblaetterDesBeispielbetriebsJeEineSeiteOhneUeberschriftAmSeitenende)
{
    TAuswertungDrucken druck(*betrieb, *dm);
    const QString pdf = Pfad(QStringLiteral("schlag.pdf"));
    int seiten = 0;
    ASSERT_TRUE(druck.DruckenNachPdf(QStringLiteral("Schlag.lst"), pdf, &seiten).isEmpty());
    EXPECT_LE(seiten, betrieb->Schlaege.Count() + 2) << "ein Schlagblatt je Schlag, wo der Inhalt es zulässt";
    const auto dok = druck.DruckSteuerung().Vorschau(pdf);
    ASSERT_NE(dok, nullptr);
    for (int s = 0; s < dok->SeitenAnzahl(); ++s)
        EXPECT_FALSE(dok->EndetMitUeberschrift(s)) << "Seite " << s + 1 << ":\n" << dok->SeitenText(s).toStdString();
}
