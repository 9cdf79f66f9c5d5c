#include "calc/bedarfsrechner.h"

#include "calc/kulturwerte.h"
#include "calc/wertindex.h"
#include "calc/zuordnungnachlieferung.h"
#include "config/inidatei.h"
#include "core/formelrechner.h"
#include "core/textdatei.h"
#include "core/zahltext.h"
#include "farm/bodenprobe.h"
#include "farm/frucht.h"
#include "farm/schlag.h"
#include "farm/vorfrucht.h"
#include "farm/vorjahresduenger.h"
#include "reference/kulturarten.h"
#include "reference/nachschlagefehler.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <optional>

namespace {

// Die Werte, die eine Übertragstabelle schreibt, in Tabellenreihenfolge ohne Doppelte.
QStringList ziele(std::span<const TZuordnungNachlieferung> tabelle)
{
    QStringList z;
    for (const TZuordnungNachlieferung &zeile : tabelle)
        if (!z.contains(zeile.ZielFeld))
            z.append(zeile.ZielFeld);
    return z;
}

// Letzter Datensatz je Schlag (spätere Einträge überschreiben frühere).
template <typename Liste>
auto jeSchlag(const Liste &liste)
{
    using T = std::remove_pointer_t<decltype(liste.Items(0))>;
    QHash<int, const T *> index;
    index.reserve(liste.Count());
    for (const T *t : liste)
        index.insert(t->GetValueInt(QStringLiteral("SCHLAG_ID")), t);
    return index;
}

// Eine Referenztabelle ohne Datenzeilen ist ein Fehler: gerechnet würde sonst still mit 0.
void mussDatenHaben(const TCustomNachschlageListe &liste, const QString &ersatzName)
{
    if (liste.Count() > 0)
        return;
    const QString datei = liste.Dateiname().isEmpty() ? ersatzName : liste.Dateiname();
    int zeilen = 0;
    QFile f(datei);
    if (f.open(QIODevice::ReadOnly))
        zeilen = int(f.readAll().count('\n'));
    throw TNachschlageFehler(QStringLiteral("Die Datei \"%1\" ist fehlerhaft (Zeile %2): Sie enthält keine Datenzeilen.")
                                 .arg(datei, QString::number(zeilen + 1)));
}

} // namespace

// Was der Rechner über einen Schlag wissen muss.
struct TBedarfsRechner::SchlagDaten
{
    const TSchlag *schlag = nullptr;
    const TBodenProbe *probe = nullptr;
    const TVorfrucht *vorfrucht = nullptr;
    const TVorjahresDuenger *dung = nullptr;
};

TBedarfsRechner::TBedarfsRechner(const QString &AIniFilePfadBerechnung, const QString &ACsv_Pfad_P_Versorgung,
                                 const QString &ACsv_Pfad_CaO_Acker, const QString &ACsv_Pfad_CaO_Gruenland,
                                 const QString &ACsv_Pfad_MgO_Versorgung, const QString &ACsv_Pfad_K2O_Versorgung,
                                 const QString &ACsv_Pfad_HerbstDuengung, const QString &ACsv_Pfad_Kulturen,
                                 const QString &AVerNr)
    : P_Versorgung(std::make_unique<TP_Versorgung>(ACsv_Pfad_P_Versorgung)),
      CaO_Acker(std::make_unique<TCaO_Versorgung>(ACsv_Pfad_CaO_Acker)),
      CaO_Gruenland(std::make_unique<TCaO_Versorgung>(ACsv_Pfad_CaO_Gruenland)),
      M_Versorgung(std::make_unique<TK2O_MgO_Versorgung>(ACsv_Pfad_MgO_Versorgung)),
      K_Versorgung(std::make_unique<TK2O_MgO_Versorgung>(ACsv_Pfad_K2O_Versorgung)),
      Csv_Pfad_Kulturen(ACsv_Pfad_Kulturen),
      FVersionsNr(AVerNr)
{
    Kulturen = TKulturNachSchlageListe::MyCreate(Csv_Pfad_Kulturen, FVersionsNr);
    mussDatenHaben(*Kulturen, Csv_Pfad_Kulturen);
    HerbstDuengung = THerbstduengung::MyCreate(ACsv_Pfad_HerbstDuengung);
    mussDatenHaben(*HerbstDuengung, ACsv_Pfad_HerbstDuengung);
    HerbstDuengung->SetKulturen(Kulturen.get());
    RegelnLesen(AIniFilePfadBerechnung);
}

TBedarfsRechner::~TBedarfsRechner()
{
    if (HerbstDuengung)
        HerbstDuengung->SetKulturen(nullptr);
}

namespace {

// Zeilennummern (ab 1) einer Regeldatei: Abschnittsköpfe, Schlüssel je Abschnitt (der erste gilt für
// die Meldung) und die Einträge des Abschnitts [Formeln] in Dateireihenfolge.
struct RegelZeilen
{
    QHash<QString, int> abschnitt;
    QHash<QString, int> schluessel; // "abschnitt\nschlüssel", klein geschrieben
    std::vector<int> formelEintraege;

    explicit RegelZeilen(const QString &pfad)
    {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QStringList zeilen = Textdatei::dekodiere(f.readAll(), Textdatei::Kodierung::Utf8OderAnsi).split(u'\n');
        QString aktuell;
        for (int i = 0; i < zeilen.size(); ++i) {
            const QString z = zeilen[i].trimmed();
            if (z.startsWith(u'[') && z.endsWith(u']')) {
                aktuell = z.mid(1, z.size() - 2).trimmed().toLower();
                if (!abschnitt.contains(aktuell))
                    abschnitt.insert(aktuell, i + 1);
                continue;
            }
            if (z.isEmpty() || z.startsWith(u';') || z.startsWith(u'#'))
                continue;
            const qsizetype gleich = z.indexOf(u'=');
            if (gleich < 0)
                continue;
            const QString name = aktuell + u'\n' + z.left(gleich).trimmed().toLower();
            if (!schluessel.contains(name))
                schluessel.insert(name, i + 1);
            if (aktuell == u"formeln")
                formelEintraege.push_back(i + 1);
        }
    }

    int von(const QString &abschnittName, const QString &schluesselName, int ersatz) const
    {
        const QString a = abschnittName.toLower();
        return schluessel.value(a + u'\n' + schluesselName.toLower(), abschnitt.value(a, ersatz));
    }
};

// Spalten, über die eine Kultur gefunden und gespeichert wird; eine Regel darf sie nicht schreiben.
bool istSchluesselspalte(const QString &feld)
{
    static const QStringList schluessel{QStringLiteral("BETRIEBSNUMMER"), QStringLiteral("WJVON"),
                                        QStringLiteral("SCHLAG_ID"), QStringLiteral("FRUCHT_ID")};
    return schluessel.contains(feld, Qt::CaseInsensitive);
}

[[noreturn]] void regelFehler(const QString &pfad, int zeile, const QString &grund)
{
    throw TNachschlageFehler(QStringLiteral("Die Datei \"%1\" ist fehlerhaft (Zeile %2): %3")
                                 .arg(pfad, QString::number(qMax(zeile, 1)), grund));
}

} // namespace

void TBedarfsRechner::RegelnLesen(const QString &iniPfad)
{
    if (!QFileInfo(iniPfad).isFile())
        throw TNachschlageFehler(QStringLiteral("Die Regeldatei \"%1\" wurde nicht gefunden.").arg(iniPfad));
    TIniDatei ini;
    if (!ini.Laden(iniPfad))
        throw TNachschlageFehler(QStringLiteral("Die Regeldatei \"%1\" kann nicht gelesen werden.").arg(iniPfad));
    const RegelZeilen zeilen(iniPfad);

    // Im Abschnitt [Formeln] sind die WERTE die Namen der Regelabschnitte, in Dateireihenfolge; die
    // Schlüssel zählen nicht (auch doppelte nicht). Jede Regel wird vor dem ersten Rechnen geprüft:
    // eine fehlerhafte Regel hielte sonst still ihr Ziel auf 0.
    const QStringList eintraege = ini.ReadSectionValues(QStringLiteral("Formeln"));
    for (qsizetype i = 0; i < eintraege.size(); ++i) {
        const QString &zeile = eintraege[i];
        const int eintragZeile = size_t(i) < zeilen.formelEintraege.size() ? zeilen.formelEintraege[size_t(i)]
                                                                           : zeilen.abschnitt.value(QStringLiteral("formeln"));
        const qsizetype gleich = zeile.indexOf(u'=');
        const QString abschnitt = (gleich < 0 ? QString() : zeile.mid(gleich + 1)).trimmed();
        if (abschnitt.isEmpty())
            continue;
        if (istSchluesselspalte(abschnitt))
            regelFehler(iniPfad, eintragZeile,
                        QStringLiteral("Die Regel \"%1\" würde die Schlüsselspalte %1 der Kulturen überschreiben.")
                            .arg(abschnitt));
        if (!ini.SectionExists(abschnitt))
            regelFehler(iniPfad, eintragZeile, QStringLiteral("Den Abschnitt [%1] der Regel gibt es nicht.").arg(abschnitt));
        const QString formelText = ini.ReadString(abschnitt, QStringLiteral("Formel")).trimmed();
        QStringList tokens;
        FormelRechner::SplitFormel(formelText, FormelRechner::FormelDelimiter, tokens);
        const QString grund = FormelRechner::Pruefe(tokens);
        if (!grund.isEmpty())
            regelFehler(iniPfad, zeilen.von(abschnitt, QStringLiteral("Formel"), eintragZeile),
                        QStringLiteral("Die Formel der Regel \"%1\" ist fehlerhaft: %2").arg(abschnitt, grund));
        auto f = std::make_unique<TFormel>(abschnitt, formelText);
        f->FuerAckerbau = ini.ReadInteger(abschnitt, QStringLiteral("AB"), 0) != 0;
        f->FuerGemuese = ini.ReadInteger(abschnitt, QStringLiteral("GM"), 0) != 0;
        f->FuerGruenland = ini.ReadInteger(abschnitt, QStringLiteral("GL"), 0) != 0;
        f->NurErsteHauptFrucht = ini.ReadInteger(abschnitt, QStringLiteral("1. Hauptfrucht"), 0) != 0;
        f->Quelle = ini.ReadString(abschnitt, QStringLiteral("Quelle")).trimmed();
        m_formeln.push_back(std::move(f));
    }
    if (m_formeln.empty())
        regelFehler(iniPfad, zeilen.abschnitt.value(QStringLiteral("formeln"), 1),
                    QStringLiteral("Die Regeldatei enthält keine Regeln (Abschnitt [Formeln])."));
}

void TBedarfsRechner::VersionSetzen(const QString &AVersion)
{
    if (AVersion.isEmpty())
        qDebug().noquote() << QStringLiteral("Leere Versionsnummer beim Bedarfsrechner!! Musst mal checken!");
    if (AVersion != FVersionsNr) {
        // Neuen Katalog erst vollständig lesen, dann tauschen: ein Lesefehler lässt den alten stehen.
        auto neu = TKulturNachSchlageListe::MyCreate(Csv_Pfad_Kulturen, AVersion);
        mussDatenHaben(*neu, Csv_Pfad_Kulturen);
        HerbstDuengung->SetKulturen(neu.get());
        Kulturen = std::move(neu);
    }
    FVersionsNr = AVersion;
}

void TBedarfsRechner::Berechne(const TSchlagListe &Schlaege, const TBodenProbenListe &BodenProben,
                               TFruchtListe &AKulturen, const TVorjahresDuengerListe &DungVorjahr,
                               const TVorfruchtListe &Vorfruechte) const
{
    const auto proben = jeSchlag(BodenProben);
    const auto vorfruechte = jeSchlag(Vorfruechte);
    const auto duenger = jeSchlag(DungVorjahr);

    // Kulturen je Schlag in Anbaufolge; Schlüssel einmal je Kultur gelesen.
    struct Eintrag
    {
        int fruchtID;
        TFrucht *kultur;
    };
    QHash<int, std::vector<Eintrag>> kulturenJeSchlag;
    kulturenJeSchlag.reserve(Schlaege.Count());
    static const QString schlagName = QStringLiteral("SCHLAG_ID");
    static const QString fruchtName = QStringLiteral("FRUCHT_ID");
    for (TFrucht *k : AKulturen) {
        // Ein Durchgang für beide Schlüssel; der letzte Eintrag eines Namens gilt.
        const QString *schlagID = nullptr;
        const QString *fruchtID = nullptr;
        for (const TWert &w : k->Werte()) {
            if (w.Name == schlagName)
                schlagID = &w.Wert;
            else if (w.Name == fruchtName)
                fruchtID = &w.Wert;
        }
        kulturenJeSchlag[schlagID ? Zahltext::intOder0(*schlagID) : 0].push_back(
            {fruchtID ? Zahltext::intOder0(*fruchtID) : 0, k});
    }

    std::vector<TFrucht *> liste;
    TWertLayoutCache layouts; // Kulturen gleicher Anordnung teilen ihren Namensindex
    for (const TSchlag *schlag : Schlaege) {
        const int id = schlag->ID();
        auto it = kulturenJeSchlag.find(id);
        if (it == kulturenJeSchlag.end())
            continue;
        std::vector<Eintrag> &eintraege = it.value();
        std::stable_sort(eintraege.begin(), eintraege.end(),
                         [](const Eintrag &a, const Eintrag &b) { return a.fruchtID < b.fruchtID; });
        liste.clear();
        for (const Eintrag &e : eintraege)
            liste.push_back(e.kultur);
        SchlagDaten daten;
        daten.schlag = schlag;
        daten.probe = proben.value(id, nullptr);
        daten.vorfrucht = vorfruechte.value(id, nullptr);
        daten.dung = duenger.value(id, nullptr);
        BerechneSchlag(daten, liste, layouts);
        // Ein Schlag, der doppelt in der Liste steht, wird nur einmal gerechnet.
        kulturenJeSchlag.erase(it);
    }
}

namespace {

// Wendet eine Übertragstabelle an: Quelle ist die Vorfrucht oder die vorangehende Kultur, wertVon
// liest deren Werte. Zeilen, deren Gemüseregel nicht passt, lassen ihr Ziel unverändert.
template <typename WertVon>
void uebertragAnwenden(std::span<const TZuordnungNachlieferung> tabelle, const WertVon &wertVon, TFrucht &kultur,
                       TWertIndex &ki, int kulturFruchtNr, bool gruenlandNachGruenland, int gemueseWert)
{
    const bool ernterestAufFeld = Zahltext::intOder0(wertVon(QStringLiteral("ERNTEREST_VERBLEIB_FELD"))) != 0;
    const bool dauerhaft = TFrucht::DauerhafterAnbauOhneUmbruch(
        kulturFruchtNr, Zahltext::intOder0(wertVon(QStringLiteral("FRUCHTNR"))));
    for (const TZuordnungNachlieferung &zeile : tabelle) {
        if (zeile.GemueseNMin_4_Wochen_Nach_Einarbeitung != -1 && zeile.GemueseNMin_4_Wochen_Nach_Einarbeitung != gemueseWert)
            continue;
        if ((zeile.NurBeiErnterest_Verbleib_Feld && !ernterestAufFeld)
            || (zeile.NichtBeiGruenlandNachGruenLand && gruenlandNachGruenland)
            || (zeile.NichtBeiDauerhaftemAnbauOhneUmbruch && dauerhaft))
            ki.SetzeF(kultur, zeile.ZielFeld, 0);
        else
            ki.SetzeF(kultur, zeile.ZielFeld, zeile.QuellWert(wertVon));
    }
}

// Lesezugriff auf eine Wertliste ohne Index (kleine Datensätze wie die Vorfrucht).
struct TDirektLesen
{
    const TWertListe &w;
    QString operator()(const QString &name) const { return w.GetValue(name); }
};

} // namespace

void TBedarfsRechner::BerechneSchlag(const SchlagDaten &daten, const std::vector<TFrucht *> &kulturen,
                                     TWertLayoutCache &layouts) const
{
    static const QStringList vorfruchtZiele = ziele(Nachlieferung::Vorfrucht());
    static const QString N_VF = QStringLiteral("LIEFERUNG_N_VF");
    static const QString N_VF_GWS = QStringLiteral("LIEFERUNG_N_VF_GWS");
    static const QString N_NETTO = QStringLiteral("N_BEDARF_NETTO");
    static const QString N_NETTO_GWS = QStringLiteral("N_BEDARF_NETTO_GWS");
    static const QString N_KORR = QStringLiteral("N_KORR_KULISSE");

    const TBodenProbe *probe = daten.probe;
    const double humus = probe ? probe->GetValueExt(QStringLiteral("HUMUSANTEIL")) : 0.0;
    const int bodenGruppe = probe ? probe->GetValueInt(QStringLiteral("BODENGRUPPE")) : 0;
    const double probeP2O5 = probe ? probe->GetValueExt(QStringLiteral("P2O5")) : 0.0;
    const double probeK2O = probe ? probe->GetValueExt(QStringLiteral("K2O")) : 0.0;
    const double probeMgO = probe ? probe->GetValueExt(QStringLiteral("MGO")) : 0.0;
    const double probePh = probe ? probe->GetValueExt(QStringLiteral("PHWERT")) : 0.0;
    const bool hochmoor = probe && probe->GetValue(QStringLiteral("HUMUSSYMBOL")) == u"Hochmo";
    const bool wsg = daten.schlag->GetValueInt(QStringLiteral("WSG")) != 0;
    const bool nRot = daten.schlag->GetValueInt(QStringLiteral("N_ROT")) != 0;
    std::optional<TWertIndex> dungIndex; // erst bei Bedarf

    const TFrucht *vorherige = nullptr;
    std::optional<TWertIndex> vorherIndex;
    QString vorherArt;
    int vorherNr = 0;
    int p = 0;
    int h = 0;
    double gespeichertN = 0, gespeichertNGws = 0;
    bool d1 = false, d2 = false;

    for (TFrucht *kp : kulturen) {
        TFrucht &k = *kp;
        TWertIndex ki(k, &layouts);
        auto setze = [&](const QString &name, double wert) { ki.SetzeF(k, name, wert); };

        const int fruchtNr = ki.Ganzzahl(QStringLiteral("FRUCHTNR"));
        const QString art = ki.Text(QStringLiteral("KULTURART"));
        const QString verwendung = ki.Text(QStringLiteral("KULTURVERWENDUNG"));
        const bool gemuese = TKulturArten::IstGemueseBau(art);
        const bool gruenland = TKulturArten::IstGruenland(art);
        const bool brache = Kulturwerte::IstOhneBedarf_Brache(fruchtNr);
        const bool ersteHF = ki.Flag(QStringLiteral("ERSTE_HAUPTKULTUR"));
        const bool hauptFrucht = verwendung == u"HF";
        const double ertrag = ki.Zahl(QStringLiteral("ERNTEMENGE"));

        // 1. Juni-Abschlag zurücksetzen, Position zählen, P2O5-Abfuhr
        setze(QStringLiteral("N_ABSCHLAG_JUNI"), 0);
        ++p;
        const bool strohBleibt = ki.Flag(QStringLiteral("ERNTEREST_VERBLEIB_FELD"));
        setze(QStringLiteral("P2O5_ABFUHR"),
              ertrag * ki.Zahl(strohBleibt ? QStringLiteral("P2O5_ABFUHR_STROH") : QStringLiteral("P2O5_ABFUHR_STROH_KORN")));

        // 2. Zweite Haupt- oder Futterzwischenfrucht ab Juni: 25 kg N Abschlag (nicht Gemüse)
        if (hauptFrucht || verwendung == u"ZW") {
            ++h;
            if (h > 1 && ki.Flag(QStringLiteral("ANBAU_AB_JUNI")) && !gemuese)
                setze(QStringLiteral("N_ABSCHLAG_JUNI"), 25);
        }

        // 3. Bruttobedarf
        const double nBedarf = Kulturwerte::N_Bedarf(
            ki.Zahl(QStringLiteral("BEDARF_N")), ki.Zahl(QStringLiteral("ERTRAG_STD")), ertrag,
            ki.Zahl(QStringLiteral("BEDARF_NZUSCHLAG")), ki.Zahl(QStringLiteral("BEDARF_NABSCHLAG")),
            ki.Zahl(QStringLiteral("BEDARF_NMAX")), gemuese);
        const double pBedarf = ki.Zahl(QStringLiteral("GRUNDBEDARF_P2O5")) + ki.Zahl(QStringLiteral("BEDARF_P2O5")) * ertrag;
        const double kBedarf = ki.Zahl(QStringLiteral("GRUNDBEDARF_K2O")) + ki.Zahl(QStringLiteral("BEDARF_K2O")) * ertrag;
        const double mBedarf = ki.Zahl(QStringLiteral("GRUNDBEDARF_MGO")) + ki.Zahl(QStringLiteral("BEDARF_MGO")) * ertrag;
        setze(QStringLiteral("N_BEDARF_BRUTTO"), nBedarf);
        setze(QStringLiteral("P_BEDARF_BRUTTO"), pBedarf);
        setze(QStringLiteral("K_BEDARF_BRUTTO"), kBedarf);
        setze(QStringLiteral("MG_BEDARF_BRUTTO"), mBedarf);

        // 4./5. Ab- und Zuschläge nach der Bodenuntersuchung (ohne Probe oder bei Brache 0)
        double abschlagP = 0, abschlagK = 0, abschlagMg = 0, cao = 0;
        if (probe && !brache) {
            abschlagP = P_Versorgung->RechneP2O5Zu_Abschlag(humus, probeP2O5, gruenland, pBedarf, ersteHF);
            abschlagK = K_Versorgung->RechneBedarfZuschlag(bodenGruppe, humus, probeK2O, kBedarf, ersteHF);
            abschlagMg = M_Versorgung->RechneBedarfZuschlag(bodenGruppe, humus, probeMgO, mBedarf, ersteHF);
            if (ersteHF)
                cao = (gruenland ? *CaO_Gruenland : *CaO_Acker).RechneCaoBedarf(bodenGruppe, humus, probePh);
        }
        setze(QStringLiteral("P_ABSCHLAG_STUFE_C"), abschlagP);
        setze(QStringLiteral("CAO_BEDARF_NETTO"), cao * 100);
        setze(QStringLiteral("K_ABSCHLAG_STUFE_C"), abschlagK);
        setze(QStringLiteral("MG_ABSCHLAG_STUFE_C"), abschlagMg);

        // 6. Abschlag für die N-Nachlieferung aus dem Bodenvorrat (Humus); die Kulturart dafür
        // steht in Spalte 7 des Kulturkatalogs.
        double humusAbschlag = 0;
        if (probe && !brache) {
            const int zeile = Kulturen->GetZeile(fruchtNr);
            const QString &humusArt = Kulturen->GetWert(zeile, TKulturNachSchlageListe::SpKulturArtHumusAbschlag);
            if (TKulturArten::IstGemueseBau(humusArt)) {
                humusAbschlag = p == 1 && humus > 4 ? 20 : 0;
            } else if (!ersteHF) {
                humusAbschlag = 0;
            } else if (TKulturArten::IstAckerbau(humusArt)) {
                humusAbschlag = humus > 4 ? 20 : 0;
            } else if (TKulturArten::IstGruenland(humusArt)) {
                if (hochmoor)
                    humusAbschlag = 50;
                else if (humus <= 8)
                    humusAbschlag = 10;
                else if (humus <= 15)
                    humusAbschlag = 30;
                else if (humus <= 30)
                    humusAbschlag = 50;
                else
                    humusAbschlag = 80;
            }
        }
        setze(QStringLiteral("N_ABSCHLAG_BODENVORRAT"), humusAbschlag);

        // 7. Nachlieferung aus Vorfrucht oder vorangehender Kultur
        if (brache) {
            for (const QString &ziel : vorfruchtZiele)
                setze(ziel, 0);
        } else if (vorherige) {
            const bool glNachGl = TFrucht::AckerGruenlandFolgtAufAckerGruenland(art, vorherArt, vorherNr, fruchtNr);
            const int gemueseWert = gemuese && ki.Flag(QStringLiteral("GEMUESE_EINARBEITUNG")) ? 1 : 0;
            uebertragAnwenden(Nachlieferung::GleichesJahr(), *vorherIndex, k, ki, fruchtNr, glNachGl, gemueseWert);
            if ((d1 || d2) && ersteHF) {
                // Die aufgeschobene Vorfruchtwirkung kommt der ersten Hauptfrucht zugute.
                setze(N_VF, gespeichertN);
                setze(N_VF_GWS, gespeichertNGws);
            }
            if (hauptFrucht && !gemuese && !ersteHF) {
                setze(N_VF, 0);
                setze(N_VF_GWS, 0);
            }
        } else {
            d2 = Kulturwerte::IstNebenKulturOhne_N_ErnterestAufnahme(fruchtNr);
            if (daten.vorfrucht) {
                uebertragAnwenden(Nachlieferung::Vorfrucht(), TDirektLesen{*daten.vorfrucht}, k, ki, fruchtNr, false, 1);
                d1 = TFrucht::AckerGruenlandFolgtAufAckerGruenland(art, Kulturwerte::KulturArt(*daten.vorfrucht),
                                                                       Kulturwerte::FruchtNr(*daten.vorfrucht), fruchtNr);
            } else {
                for (const QString &ziel : vorfruchtZiele)
                    setze(ziel, 0);
                d1 = false;
            }
            if (d1 || d2) {
                // Die Nachlieferung wartet auf die erste Hauptfrucht.
                gespeichertN = ki.Zahl(N_VF);
                gespeichertNGws = ki.Zahl(N_VF_GWS);
                setze(N_VF, 0);
                setze(N_VF_GWS, 0);
            }
        }

        // 8. Regeln aus Bedarf.ini; spätere Regeln lesen die Ergebnisse früherer.
        for (const auto &formel : m_formeln) {
            setze(formel->ZielFeld, 0);
            if (!formel->RechnenNotwendig(art, ersteHF))
                continue;
            if (formel->QuelleIstDung()) {
                if (daten.dung) {
                    if (!dungIndex)
                        dungIndex.emplace(*daten.dung);
                    setze(formel->ZielFeld, formel->AuswertenZahl(*dungIndex));
                }
            } else {
                setze(formel->ZielFeld, formel->AuswertenZahl(ki));
            }
        }

        // 9. Körnerleguminosen: fester Nettobedarf
        if (Kulturwerte::IstKoernerleguminose(fruchtNr)) {
            setze(N_NETTO, 20);
            setze(N_NETTO_GWS, 20);
        }

        // 10. Kein negativer Bedarf
        if (ki.Zahl(N_NETTO) < 0) {
            setze(N_NETTO, 0);
            setze(N_KORR, 0);
        }
        if (ki.Zahl(N_NETTO_GWS) < 0)
            setze(N_NETTO_GWS, 0);

        // 11. Herbstdüngung: N-Bedarf aus der Herbsttabelle, keine Grundnährstoffe
        if (ki.Flag(QStringLiteral("HERBST_DUENGUNG"))) {
            const double n = HerbstDuengung->HerbstNBedarf(fruchtNr, wsg);
            setze(QStringLiteral("N_BEDARF_BRUTTO"), n);
            setze(N_NETTO, n);
            setze(N_NETTO_GWS, n);
            if (nRot)
                setze(N_KORR, n);
            for (const QString &name : {QStringLiteral("P_BEDARF_NETTO"), QStringLiteral("P2O5_ABFUHR"),
                                        QStringLiteral("K_BEDARF_NETTO"), QStringLiteral("MG_BEDARF_NETTO"),
                                        QStringLiteral("CAO_BEDARF_NETTO"), QStringLiteral("S_BEDARF_NETTO"),
                                        QStringLiteral("P_BEDARF_BRUTTO"), QStringLiteral("K_BEDARF_BRUTTO"),
                                        QStringLiteral("MG_BEDARF_BRUTTO")})
                setze(name, 0);
        }

        // 12. Diese Kultur ist die vorangehende der nächsten.
        vorherige = &k;
        vorherArt = art;
        vorherNr = fruchtNr;
        vorherIndex.emplace(std::move(ki));
    }
}
