// Sichern und Zurücksichern auf einer eingebetteten Datenbank: Rundreisen, Umfang, Ablehnung fremder,
// zu neuer und manipulierter Sicherungen, Abbruch mitten im Schreiben.
#include "sicherungshilfe.h"

#include "backup/sicherungeneinlesen.h"
#include "backup/sicherungscsv.h"
#include "core/formatfehler.h"
#include "farm/betrieb.h"
#include "backup/sicherungstexte.h"
#include "storage/datenbankfehler.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

using namespace Sicherungstest;

namespace {

constexpr qint64 BetNr = 12345;
constexpr qint64 Nachbar = 777;
constexpr int WJ23 = 20230701;
constexpr int WJ24 = 20240701;
const TProgrammVersion Version{3, 2, 1};

class Sicherung : public Testhilfe::TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
        ziel = Pfad(QStringLiteral("ziel"));
        QDir().mkpath(ziel);
    }

    // Betrieb 12345 mit zwei Jahren und Notizen, daneben Betrieb 777.
    void befuellen()
    {
        BetriebsjahrFuellen(*dm, BetNr, WJ23);
        BetriebsjahrFuellen(*dm, BetNr, WJ24);
        NotizEinfuegen(*dm, BetNr, QStringLiteral("Notiz mit \"Zitat\";\r\nzweite Zeile\r\n"));
        BetriebsjahrFuellen(*dm, Nachbar, WJ24, 1);
        NotizEinfuegen(*dm, Nachbar, QStringLiteral("Nachbar"));
        Sql(*dm, QStringLiteral("update BETRIEBE set TELEFON = '04211234', MOBIL = '0170 1234567' where BETRIEBSNUMMER = '12345'"));
    }

    QString sichern(bool gesamt, const TProgrammVersion &v = Version)
    {
        TVelmoraSicherung s(*dm, v);
        const QString zip = s.SicherungErstellen(BetNr, WJ24, ziel, gesamt);
        EXPECT_TRUE(QFileInfo(zip).isFile());
        return zip;
    }

    QString einlesen(const QString &zip, const TProgrammVersion &v = Version)
    {
        TVelmoraSicherung s(*dm, v);
        return s.SicherungEinlesen(zip);
    }

    // Der Stand nach der Sicherung weicht ab: Jahr 2024 gelöscht und eine andere Kultur eingetragen,
    // Notiz geändert. Eine Rücksicherung, die nichts ändern darf, muss genau diesen Stand lassen.
    void abweichen()
    {
        dm->BetriebsJahrLoeschen(BetNr, WJ24);
        ZeileEinfuegen(*dm, QStringLiteral("FRUCHTFOLGE"), BetNr, WJ24, 99);
        Sql(*dm, QStringLiteral("update NOTIZEN set NOTIZ = 'geändert' where BETRIEBSNUMMER = '12345'"));
    }

    std::unique_ptr<TDM> dm;
    QString ziel;
};

QStringList eintragsNamen(const TZipInhalt &z)
{
    QStringList r;
    for (const auto &[n, d] : z.Eintraege)
        r.append(n);
    return r;
}

QStringList katalogDateien(bool gesamt)
{
    QStringList r;
    for (const TTabelle &t : Tabellenkatalog())
        if (gesamt || !t.NurGesamtsicherung)
            r.append(t.TbName + QStringLiteral(".csv"));
    return r;
}

} // namespace

TEST_F(Sicherung, JahressicherungStelltDasJahrWiederHerUndLaesstDenRest)
{
    befuellen();
    const TAbbild jahr24 = Abbild(*dm, BetNr, WJ24);
    const TAbbild jahr23 = Abbild(*dm, BetNr, WJ23);
    const TAbbild nachbar = Abbild(*dm, Nachbar);
    ASSERT_EQ(ZeilenImAbbild(jahr24), 1 + 18 * 3);

    const QString zip = sichern(false);
    EXPECT_EQ(QFileInfo(zip).fileName(), QStringLiteral("000000012345-20240701-3_2_1.zip"));
    const TZipInhalt inhalt = ZipLesen(zip);
    EXPECT_EQ(eintragsNamen(inhalt), katalogDateien(false)); // ohne NOTIZEN.csv
    EXPECT_TRUE(inhalt.Kommentar.startsWith(QStringLiteral("QMR;1.0.1;Sicherung Velmora;Velmora;3.2.1;Jahr;"))) << inhalt.Kommentar.toStdString();
    EXPECT_TRUE(inhalt.Kommentar.endsWith(QStringLiteral(";*.*")));
    TZipLeser leser;
    ASSERT_TRUE(leser.Oeffnen(zip));
    for (int i = 0; i < leser.Anzahl(); ++i)
        EXPECT_TRUE(leser.IstDeflate(i)) << leser.Name(i).toStdString();

    abweichen();
    const TAbbild notizenGeaendert = Abbild(*dm, BetNr);
    TVelmoraSicherung s(*dm, Version);
    EXPECT_EQ(s.SicherungEinlesen(zip), QString());
    EXPECT_EQ(s.EingeleseneBetriebsnummer(), BetNr);

    EXPECT_EQ(Abbild(*dm, BetNr, WJ24), jahr24);
    EXPECT_EQ(Abbild(*dm, BetNr, WJ23), jahr23);
    EXPECT_EQ(Abbild(*dm, BetNr).at(QStringLiteral("NOTIZEN")), notizenGeaendert.at(QStringLiteral("NOTIZEN")));
    EXPECT_EQ(Abbild(*dm, Nachbar), nachbar);

    // Telefonnummern mit führender Null bleiben Text.
    QSqlQuery q = dm->Ausfuehren(QStringLiteral("select TELEFON, MOBIL, PLZ from BETRIEBE where BETRIEBSNUMMER = '12345' and WJVON = ?"),
                                 {WJ24}, QStringLiteral("Test"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("04211234"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("0170 1234567"));
}

TEST_F(Sicherung, GesamtsicherungErsetztAlleJahreMitNotizen)
{
    befuellen();
    const TAbbild betrieb = Abbild(*dm, BetNr);
    const TAbbild nachbar = Abbild(*dm, Nachbar);
    ASSERT_EQ(betrieb.at(QStringLiteral("NOTIZEN")).size(), 1);

    const QString zip = sichern(true);
    EXPECT_EQ(QFileInfo(zip).fileName(), QStringLiteral("000000012345-3_2_1.zip"));
    const TZipInhalt inhalt = ZipLesen(zip);
    EXPECT_EQ(eintragsNamen(inhalt), katalogDateien(true));
    EXPECT_TRUE(inhalt.Kommentar.contains(QStringLiteral(";Gesamt;")));

    // Ein Jahr, das es beim Sichern nicht gab, verschwindet mit der Gesamtrücksicherung.
    dm->BetriebLoeschen(BetNr);
    BetriebsjahrFuellen(*dm, BetNr, 20250701, 1);
    NotizEinfuegen(*dm, BetNr, QStringLiteral("neu"));
    EXPECT_EQ(einlesen(zip), QString());
    EXPECT_EQ(Abbild(*dm, BetNr), betrieb);
    EXPECT_EQ(Abbild(*dm, Nachbar), nachbar);
}

// Eine Gesamtsicherung, der die Tabellen des ganzen Betriebs fehlen (eine Jahressicherung mit geändertem
// Kommentar), oder deren Zeilen zu einem Jahr ohne Zeile in BETRIEBE.csv gehören, ersetzt nichts: die
// anderen Jahre des Betriebs bleiben.
TEST_F(Sicherung, GesamtsicherungMussZuIhremInhaltPassen)
{
    befuellen();
    const TAbbild vorher = Abbild(*dm, BetNr);
    TZipInhalt jahr = ZipLesen(sichern(false));
    ASSERT_TRUE(jahr.Kommentar.contains(QStringLiteral(";Jahr;")));
    jahr.Kommentar.replace(QStringLiteral(";Jahr;"), QStringLiteral(";Gesamt;"));
    ZipSchreiben(Pfad(QStringLiteral("falsch.zip")), jahr);
    QString meldung = einlesen(Pfad(QStringLiteral("falsch.zip")));
    EXPECT_TRUE(meldung.contains(QStringLiteral("als Gesamtsicherung gekennzeichnet, die Datei NOTIZEN.csv fehlt"))) << meldung.toStdString();
    EXPECT_EQ(Abbild(*dm, BetNr), vorher);

    TZipInhalt gesamt = ZipLesen(sichern(true));
    QByteArray *schlaege = gesamt.Eintrag(QStringLiteral("SCHLAEGE.csv"));
    ASSERT_NE(schlaege, nullptr);
    *schlaege = QByteArray("BETRIEBSNUMMER;WJVON;SCHLAG_ID\r\n\"12345\";20240701;1\r\n\"12345\";20190701;2\r\n");
    ZipSchreiben(Pfad(QStringLiteral("fremdesjahr.zip")), gesamt);
    meldung = einlesen(Pfad(QStringLiteral("fremdesjahr.zip")));
    EXPECT_TRUE(meldung.contains(QStringLiteral("SCHLAEGE.csv, Zeile 3"))) << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QStringLiteral("Die Zeile gehört zum Düngejahr 20190701, das in BETRIEBE.csv fehlt.")))
        << meldung.toStdString();
    EXPECT_EQ(Abbild(*dm, BetNr), vorher);
}

TEST_F(Sicherung, ZweiteSicherungImSelbenOrdnerWirdNummeriert)
{
    befuellen();
    EXPECT_EQ(QFileInfo(sichern(false)).fileName(), QStringLiteral("000000012345-20240701-3_2_1.zip"));
    EXPECT_EQ(QFileInfo(sichern(false)).fileName(), QStringLiteral("000000012345-20240701-3_2_1-0.zip"));
    EXPECT_EQ(QFileInfo(sichern(false)).fileName(), QStringLiteral("000000012345-20240701-3_2_1-1.zip"));
    // Nichts außer den ZIP-Dateien bleibt im Zielordner.
    EXPECT_EQ(QDir(ziel).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 3);
}

TEST_F(Sicherung, VersionDerSicherungEntscheidet)
{
    befuellen();
    const QString neuer = sichern(false, {3, 3, 0});
    const QString gleicheNebennummer = sichern(false, {3, 2, 5});
    abweichen();
    const TAbbild vorher = Abbild(*dm, BetNr);

    EXPECT_EQ(einlesen(neuer, {3, 2, 0}),
              QStringLiteral("Die Sicherung kommt aus einer zu neuen Programmversion (3.3), bitte das Programm "
                             "(Ihre Version:3.2) aktualisieren!"));
    EXPECT_EQ(Abbild(*dm, BetNr), vorher);
    EXPECT_EQ(einlesen(gleicheNebennummer, {3, 2, 0}), QString());
}

TEST_F(Sicherung, DateiOhneSicherungskopfWirdNichtGelesen)
{
    befuellen();
    const TZipInhalt echt = ZipLesen(sichern(false));
    abweichen();
    const TAbbild vorher = Abbild(*dm, BetNr);

    const QString text = Pfad(QStringLiteral("text.zip"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kein ZIP");
    f.close();
    TZipInhalt ohneKommentar = echt;
    ohneKommentar.Kommentar.clear();
    ZipSchreiben(Pfad(QStringLiteral("ohne.zip")), ohneKommentar);
    TZipInhalt fremd = echt;
    fremd.Kommentar = QStringLiteral("QMR;1.0.1;Sicherung Anders;Anders;1.0;Jahr;20240101000000000;*.*");
    ZipSchreiben(Pfad(QStringLiteral("fremd.zip")), fremd);
    QByteArray abgeschnitten;
    {
        QFile z(sichern(false));
        ASSERT_TRUE(z.open(QIODevice::ReadOnly));
        abgeschnitten = z.readAll();
    }
    abgeschnitten.chop(abgeschnitten.size() / 2);
    QFile kaputt(Pfad(QStringLiteral("kaputt.zip")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write(abgeschnitten);
    kaputt.close();

    for (const QString &datei : {text, Pfad(QStringLiteral("ohne.zip")), Pfad(QStringLiteral("fremd.zip")),
                                 Pfad(QStringLiteral("kaputt.zip")), Pfad(QStringLiteral("fehlt.zip"))}) {
        EXPECT_EQ(einlesen(datei), QStringLiteral("Keine gültige Sicherung erkannt.")) << datei.toStdString();
        EXPECT_EQ(Abbild(*dm, BetNr), vorher);
    }
}

// Jede Manipulation wird vor dem ersten Schreiben erkannt; nichts wird außerhalb geschrieben.
TEST_F(Sicherung, ManipulierteSicherungAendertNichts)
{
    befuellen();
    const QString zip = sichern(false);
    const TZipInhalt echt = ZipLesen(zip);
    abweichen();
    const TAbbild vorher = Abbild(*dm, BetNr);
    const TAbbild nachbar = Abbild(*dm, Nachbar);

    const auto ersetze = [](const char16_t *datei, const QString &alt, const QString &neu) {
        return [=](TZipInhalt &z) {
            QByteArray *d = z.Eintrag(QString::fromUtf16(datei));
            ASSERT_NE(d, nullptr);
            const qsizetype p = d->indexOf(alt.toUtf8());
            ASSERT_GE(p, 0) << alt.toStdString();
            d->replace(p, alt.toUtf8().size(), neu.toUtf8());
        };
    };
    const auto dazu = [](const QString &name, const QByteArray &inhalt) {
        return [=](TZipInhalt &z) { z.Eintraege.emplace_back(name, inhalt); };
    };
    const auto anhaengen = [](const char16_t *datei, const char *zeile) {
        return [=](TZipInhalt &z) {
            QByteArray *d = z.Eintrag(QString::fromUtf16(datei));
            ASSERT_NE(d, nullptr);
            d->append(zeile);
        };
    };
    const QByteArray betriebe = *ZipLesen(zip).Eintrag(QStringLiteral("BETRIEBE.csv"));
    const auto ersetzeDatei = [](const char16_t *datei, const QByteArray &inhalt) {
        return [=](TZipInhalt &z) {
            QByteArray *d = z.Eintrag(QString::fromUtf16(datei));
            ASSERT_NE(d, nullptr);
            *d = inhalt;
        };
    };
    const auto anhaengenBytes = [](const char16_t *datei, const QByteArray &zeile) {
        return [=](TZipInhalt &z) {
            QByteArray *d = z.Eintrag(QString::fromUtf16(datei));
            ASSERT_NE(d, nullptr);
            d->append(zeile);
        };
    };

    struct Fall
    {
        const char *was;
        std::function<void(TZipInhalt &)> aendern;
        const char16_t *grund;
    };
    const Fall faelle[] = {
        {"Pfad nach oben", dazu(QStringLiteral("../x.csv"), betriebe), u"\"../x.csv\""},
        {"absoluter Pfad", dazu(QStringLiteral("/tmp/x.csv"), betriebe), u"\"/tmp/x.csv\""},
        {"Windows-Pfad", dazu(QStringLiteral("..\\x.csv"), betriebe), u"\"..\\x.csv\""},
        {"Unterordner", dazu(QStringLiteral("sub/BETRIEBE.csv"), betriebe), u"\"sub/BETRIEBE.csv\""},
        {"Zeile eines anderen Betriebs", ersetze(u"FRUCHTFOLGE.csv", QStringLiteral("\r\n\"12345\";20240701"),
                                                QStringLiteral("\r\n\"777\";20240701")),
         u"FRUCHTFOLGE.csv, Zeile 2: Die Betriebsnummer \"777\" gehört nicht zum gesicherten Betrieb 12345."},
        {"Zeile eines anderen Jahrs", ersetze(u"SCHLAEGE.csv", QStringLiteral("\r\n\"12345\";20240701"),
                                             QStringLiteral("\r\n\"12345\";20230701")),
         u"SCHLAEGE.csv, Zeile 2: Das Düngejahr 20230701 gehört nicht zum gesicherten Düngejahr 20240701."},
        {"unbekannte Spalte", ersetze(u"FRUCHTFOLGE.csv", QStringLiteral(";SORTE;"), QStringLiteral(";GEHEIM;")),
         u"FRUCHTFOLGE.csv: Die Spalte \"GEHEIM\" gibt es in der Tabelle FRUCHTFOLGE nicht."},
        {"Spalte einer anderen Tabelle", ersetze(u"SCHLAEGE.csv", QStringLiteral(";SCHLAGNAME;"), QStringLiteral(";KENNWORT;")),
         u"Die Spalte \"KENNWORT\" gibt es in der Tabelle SCHLAEGE nicht."},
        {"Text in Zahlenspalte", anhaengen(u"TESSARO_DATEN_170.csv", "\"12345\";20240701;\"x\";1;\"z\"\r\n"),
         u"Spalte WJBIS: \"x\" ist keine ganze Zahl."},
        {"zu große Zahl", anhaengen(u"TESSARO_DATEN_170.csv", "\"12345\";20240701;1;99999999999;\"z\"\r\n"),
         u"Spalte LFDNR: 99999999999 ist zu groß für die Spalte."},
        {"ohne Betriebsnummernspalte", ersetze(u"VORFRUECHTE.csv", QStringLiteral("BETRIEBSNUMMER;"), QStringLiteral("FRUCHTNR_X;")),
         u"FRUCHTNR_X"},
        {"abgeschnittene Datei", anhaengen(u"DOKU_WEIDETIERE.csv", "\"12345\";20240701;1;2;3;\"Rind"),
         u"Ein Text in Anführungszeichen ist nicht abgeschlossen."},
        {"Zeile mit zu wenig Feldern", anhaengen(u"DOKU_WEIDETIERE.csv", "\"12345\";20240701\r\n"),
         u"2 Felder statt 9."},
        {"ohne BETRIEBE.csv", [](TZipInhalt &z) { z.Eintraege.erase(z.Eintraege.begin()); }, u"Die Datei BETRIEBE.csv fehlt."},
        {"eine Zeile Unsinn", ersetzeDatei(u"SCHLAEGE.csv", QByteArray("Unsinn\r\n")),
         u"SCHLAEGE.csv: Die Spalte \"Unsinn\" gibt es in der Tabelle SCHLAEGE nicht."},
        {"leere Datei", ersetzeDatei(u"SCHLAEGE.csv", QByteArray()), u"SCHLAEGE.csv: Die Kopfzeile fehlt."},
        {"ohne Schlüsselspalte", ersetzeDatei(u"FRUCHTFOLGE.csv", QByteArray("BETRIEBSNUMMER;WJVON;SCHLAG_ID\r\n")),
         u"FRUCHTFOLGE.csv: Die Schlüsselspalte FRUCHT_ID fehlt."},
        {"Düngejahr Monat 13", ersetze(u"BETRIEBE.csv", QStringLiteral("\r\n\"12345\";20240701"), QStringLiteral("\r\n\"12345\";20241301")),
         u"BETRIEBE.csv, Zeile 2: Das Düngejahr (WJVON) fehlt oder ist kein gültiges Datum"},
        {"Düngejahr 0", ersetze(u"BETRIEBE.csv", QStringLiteral("\r\n\"12345\";20240701"), QStringLiteral("\r\n\"12345\";0")),
         u"kein gültiges Datum"},
        {"Düngejahr -1", ersetze(u"BETRIEBE.csv", QStringLiteral("\r\n\"12345\";20240701"), QStringLiteral("\r\n\"12345\";-1")),
         u"kein gültiges Datum"},
        {"NUL im Text", anhaengenBytes(u"TESSARO_DATEN_170.csv", QByteArray("\"12345\";20240701;1;2;\"a\0b\"\r\n", 28)),
         u"Spalte ZEILE: Der Text enthält das unzulässige Steuerzeichen U+0000."},
        {"Escape im Text", anhaengenBytes(u"TESSARO_DATEN_170.csv", QByteArray("\"12345\";20240701;1;2;\"a\x1b[0m\"\r\n")),
         u"Steuerzeichen U+001B"},
        {"Nummer doppelt", anhaengen(u"TESSARO_DATEN_170.csv", "\"12345\";20240701;1;77;\"a\"\r\n\"12345\";20240701;1;77;\"b\"\r\n"),
         u"LFDNR 77 steht im Düngejahr 20240701 mehrfach."},
        {"Schlag doppelt",
         ersetzeDatei(u"SCHLAEGE.csv", QByteArray("BETRIEBSNUMMER;WJVON;SCHLAG_ID;SCHLAGNAME\r\n\"12345\";20240701;0;\"Am Kirchweg\"\r\n"
                                                   "\"12345\";20240701;0;\"Am Kirchweg\"\r\n")),
         u"SCHLAEGE.csv, Zeile 3: SCHLAG_ID 0 steht im Düngejahr 20240701 mehrfach."},
        // Ein Name mit Zeilenumbruch zerlegte später die Schlagliste; nur Notizen sind mehrzeilig.
        {"Zeilenumbruch im Schlagnamen",
         ersetzeDatei(u"SCHLAEGE.csv", QByteArray("BETRIEBSNUMMER;WJVON;SCHLAG_ID;SCHLAGNAME\r\n\"12345\";20240701;0;\"Am\r\n"
                                                   "Kirchweg\"\r\n")),
         u"SCHLAEGE.csv, Zeile 2: Spalte SCHLAGNAME: Der Text enthält einen Zeilenumbruch; die Spalte ist einzeilig."},
    };
    for (const Fall &f : faelle) {
        TZipInhalt z = echt;
        f.aendern(z);
        const QString datei = Pfad(QStringLiteral("manipuliert.zip"));
        ZipSchreiben(datei, z);
        const QString meldung = einlesen(datei);
        EXPECT_TRUE(meldung.startsWith(QStringLiteral("Ungültige Sichrungsdatei! "))) << f.was << ": " << meldung.toStdString();
        EXPECT_TRUE(meldung.contains(QString::fromUtf16(f.grund))) << f.was << ": " << meldung.toStdString();
        EXPECT_EQ(Abbild(*dm, BetNr), vorher) << f.was;
        EXPECT_EQ(Abbild(*dm, Nachbar), nachbar) << f.was;
    }
    // Ein Text, länger als die Spalte: deutscher Satz mit Datei, Zeile und Spalte, vor jedem Schreiben; die
    // Datenbank bleibt, wie sie war.
    {
        TZipInhalt z = echt;
        z.Eintrag(QStringLiteral("TESSARO_DATEN_170.csv"))->append("\"12345\";20240701;1;2;\"" + QByteArray(201, 'x') + "\"\r\n");
        ZipSchreiben(Pfad(QStringLiteral("zulang.zip")), z);
        const QString meldung = einlesen(Pfad(QStringLiteral("zulang.zip")));
        EXPECT_TRUE(meldung.contains(QStringLiteral("TESSARO_DATEN_170.csv, Zeile "))) << meldung.toStdString();
        EXPECT_TRUE(meldung.contains(QStringLiteral(
            "Spalte ZEILE: Der Text ist länger als die 200 Zeichen, die die Spalte fasst.")))
            << meldung.toStdString();
        EXPECT_EQ(Abbild(*dm, BetNr), vorher);
    }
    EXPECT_FALSE(QFileInfo::exists(Pfad(QStringLiteral("x.csv"))));
    EXPECT_FALSE(QFileInfo::exists(ziel + QStringLiteral("/../x.csv")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/x.csv")));
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/../x.csv")));

    // Zwei Einträge gleichen Namens (von Hand im Archiv umbenannt): unklar, welcher gilt, also keiner.
    TZipInhalt doppelt = echt;
    QByteArray fremdeZeilen = *doppelt.Eintrag(QStringLiteral("SCHLAEGE.csv"));
    doppelt.Eintraege.emplace_back(QStringLiteral("XCHLAEGE.csv"), fremdeZeilen);
    ZipSchreiben(Pfad(QStringLiteral("doppelt.zip")), doppelt);
    {
        QFile d(Pfad(QStringLiteral("doppelt.zip")));
        ASSERT_TRUE(d.open(QIODevice::ReadWrite));
        QByteArray bytes = d.readAll();
        bytes.replace("XCHLAEGE.csv", "SCHLAEGE.csv");
        d.seek(0);
        d.write(bytes);
    }
    const QString meldungDoppelt = einlesen(Pfad(QStringLiteral("doppelt.zip")));
    EXPECT_EQ(meldungDoppelt, QStringLiteral("Keine gültige Sicherung erkannt.")); // das Archiv ist nicht stimmig
    EXPECT_EQ(Abbild(*dm, BetNr), vorher);

    // Fremde Einträge ohne Pfad werden übergangen, die Sicherung selbst gelesen.
    TZipInhalt mitFremdem = echt;
    mitFremdem.Eintraege.emplace_back(QStringLiteral("liesmich.txt"), QByteArray("x"));
    mitFremdem.Eintraege.emplace_back(QStringLiteral("PROGINFO.csv"), QByteArray("INFOTEXT;SCHLUESSEL;WERT\r\n\"a\";\"b\";\"c\"\r\n"));
    ZipSchreiben(Pfad(QStringLiteral("fremdeintrag.zip")), mitFremdem);
    const qint64 proginfo = Zahl(*dm, QStringLiteral("select count(*) from PROGINFO"));
    EXPECT_EQ(einlesen(Pfad(QStringLiteral("fremdeintrag.zip"))), QString());
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from PROGINFO")), proginfo);
}

// Eine Tabellendatei über der Grenze wird mit deutscher Meldung abgelehnt, bevor sie ganz ausgepackt ist;
// die Datenbank bleibt, wie sie war.
TEST_F(Sicherung, ZuGrosseTabelleWirdAbgelehnt)
{
    befuellen();
    TZipInhalt z = ZipLesen(sichern(false));
    abweichen();
    const TAbbild vorher = Abbild(*dm, BetNr);
    QByteArray *d = z.Eintrag(QStringLiteral("FRUCHTFOLGE.csv"));
    ASSERT_NE(d, nullptr);
    const QByteArray zeile = d->mid(d->indexOf("\r\n") + 2);
    while (d->size() <= TDMSicherung::MaxDateiGroesse)
        d->append(zeile);
    ZipSchreiben(Pfad(QStringLiteral("gross.zip")), z);
    EXPECT_EQ(einlesen(Pfad(QStringLiteral("gross.zip"))),
              QStringLiteral("Ungültige Sichrungsdatei! Der Eintrag \"FRUCHTFOLGE.csv\" kann nicht gelesen werden "
                             "(Eintrag zu groß; je Tabelle höchstens 64 MiB)."));
    EXPECT_EQ(Abbild(*dm, BetNr), vorher);
}

TEST_F(Sicherung, FehlerMittenImEinfuegenLaesstDieAltenZeilen)
{
    befuellen();
    const QString zip = sichern(true);
    abweichen();
    const TAbbild vorher = Abbild(*dm, BetNr);
    // Die vorletzte Katalogtabelle nimmt keine Zeilen an: alle Tabellen davor wären schon ersetzt.
    Sql(*dm, QStringLiteral("create exception E_GESPERRT 'gesperrt'"));
    Sql(*dm, QStringLiteral("create trigger T_GESPERRT for MINERAL_DUENGER before insert as begin exception E_GESPERRT; end"));

    const QString meldung = einlesen(zip);
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Die Sicherung konnte nicht eingelesen werden, die Datenbank ist unverändert: ")))
        << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QStringLiteral("MINERAL_DUENGER"))) << meldung.toStdString();
    EXPECT_EQ(Abbild(*dm, BetNr), vorher);
}

TEST_F(Sicherung, AlleBetriebeMitFortschrittUndProtokoll)
{
    BetriebsjahrFuellen(*dm, 300, WJ24, 1);
    BetriebsjahrFuellen(*dm, 100, WJ23, 1);
    BetriebsjahrFuellen(*dm, 100, WJ24, 1);
    NotizEinfuegen(*dm, 100, QStringLiteral("Notiz"));
    BetriebsjahrFuellen(*dm, 200, WJ24, 1);
    Sql(*dm, QStringLiteral("update BETRIEBE set BETRIEBSNAME = 'Hof ' || BETRIEBSNUMMER"));

    TVelmoraSicherung s(*dm, Version);
    QStringList schritte;
    const auto p = s.AlleBetriebeSichern(ziel, [&](const QString &text, int nr, int anzahl) {
        schritte.append(QStringLiteral("%1 %2/%3").arg(text).arg(nr).arg(anzahl));
    });
    EXPECT_EQ(schritte, (QStringList{QStringLiteral("Sichere 000000000100 1/3"), QStringLiteral("Sichere 000000000200 2/3"),
                                     QStringLiteral("Sichere 000000000300 3/3")}));
    EXPECT_EQ(p.Anzahl, 3);
    EXPECT_EQ(p.Meldung(), QStringLiteral("3 Betrieb(e) gesichert"));
    const QString z = QDir::toNativeSeparators(ziel + u'/');
    EXPECT_EQ(p.Text, QStringLiteral("Sicherungsverzeichnis:") + QDir::toNativeSeparators(ziel) + u'\n' +
                          QStringLiteral("000000000100(Hof 100) gespeichert unter ") + z + QStringLiteral("000000000100-3_2_1.zip\n") +
                          QStringLiteral("000000000200(Hof 200) gespeichert unter ") + z + QStringLiteral("000000000200-3_2_1.zip\n") +
                          QStringLiteral("000000000300(Hof 300) gespeichert unter ") + z + QStringLiteral("000000000300-3_2_1.zip\n"));
    // Die Gesamtsicherung von Betrieb 100 enthält beide Jahre und die Notiz.
    TZipInhalt inhalt = ZipLesen(ziel + QStringLiteral("/000000000100-3_2_1.zip"));
    const TCsvTabelle betriebe = TSicherungsCsv::Lies(*inhalt.Eintrag(QStringLiteral("BETRIEBE.csv")), QStringLiteral("BETRIEBE.csv"));
    const TCsvTabelle notizen = TSicherungsCsv::Lies(*inhalt.Eintrag(QStringLiteral("NOTIZEN.csv")), QStringLiteral("NOTIZEN.csv"));
    EXPECT_EQ(betriebe.Zeilen.size(), 2u);
    EXPECT_EQ(notizen.Zeilen.size(), 1u);
    EXPECT_TRUE(TVelmoraSicherung::FortschrittZeigen(6));
    EXPECT_FALSE(TVelmoraSicherung::FortschrittZeigen(5));
}

TEST_F(Sicherung, MehrereGesamtsicherungenMitRueckfragen)
{
    for (qint64 b : {100, 200, 300}) {
        BetriebsjahrFuellen(*dm, b, WJ24, 1);
        NotizEinfuegen(*dm, b, QStringLiteral("Notiz %1").arg(b));
    }
    TVelmoraSicherung s(*dm, Version);
    QStringList dateien;
    for (qint64 b : {100, 200, 300})
        dateien.append(s.SicherungErstellen(b, WJ24, ziel, true));
    const TAbbild stand100 = Abbild(*dm, 100);

    // Ja zur ersten Frage, Nein zu "erneut fragen": die weiteren werden ohne Frage gelesen.
    for (qint64 b : {100, 200, 300})
        dm->BetriebLoeschen(b);
    QStringList gefragt;
    QList<bool> antworten = {true, false};
    TSicherungenEinlesen lesen(s, [&](const QString &frage, bool vorgabe) {
        gefragt.append(frage + (vorgabe ? QStringLiteral(" [Ja]") : QStringLiteral(" [Nein]")));
        return antworten.isEmpty() ? false : antworten.takeFirst();
    });
    const QString text = lesen.Einlesen(dateien);
    EXPECT_EQ(gefragt, (QStringList{Sicherungstexte::FrageGesamtsicherung() + QStringLiteral(" [Nein]"),
                                    Sicherungstexte::FrageErneutFragen() + QStringLiteral(" [Ja]")}));
    EXPECT_EQ(text, QStringLiteral("Meldungen beim Einlesen:\n000000000100-3_2_1.zip: eingelesen\n"
                                   "000000000200-3_2_1.zip: eingelesen\n000000000300-3_2_1.zip: eingelesen"));
    EXPECT_EQ(lesen.EingeleseneBetriebe(), (QList<qint64>{100, 200, 300}));
    EXPECT_EQ(Abbild(*dm, 100), stand100);

    // Nein zur ersten Frage: diese Sicherung wird nicht gelesen; Ja zu "erneut fragen": wieder gefragt.
    dm->BetriebLoeschen(100);
    antworten = {false, true, true};
    gefragt.clear();
    TSicherungenEinlesen nochmal(s, [&](const QString &frage, bool) {
        gefragt.append(frage);
        return antworten.takeFirst();
    });
    const QString text2 = nochmal.Einlesen({dateien.at(0), dateien.at(1)});
    EXPECT_EQ(gefragt.size(), 3);
    EXPECT_EQ(text2, QStringLiteral("Meldungen beim Einlesen:\n000000000100-3_2_1.zip: Rücksicherung abgebrochen.\n"
                                    "000000000200-3_2_1.zip: eingelesen"));
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from BETRIEBE where BETRIEBSNUMMER = '100'")), 0);
}

TEST_F(Sicherung, TabellendateienInEinenOrdner)
{
    befuellen();
    TDMSicherung dms(*dm);
    const QString ordner = Pfad(QStringLiteral("csv"));
    dms.BetriebSichern(BetNr, WJ24, ordner, false);
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files, QDir::Unsorted).size(), 19);
    // Tabellendateien einer früheren Sicherung werden ersetzt ...
    dms.BetriebSichern(BetNr, WJ24, ordner, true);
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files, QDir::Unsorted).size(), 20);

    const TAbbild betrieb = Abbild(*dm, BetNr);
    dm->BetriebLoeschen(BetNr);
    EXPECT_EQ(dms.Ruecksichern(ordner, true), BetNr);
    EXPECT_EQ(Abbild(*dm, BetNr), betrieb);

    // ... fremde Dateien nie gelöscht: der Ordner ist dann nicht leer.
    QFile fremd(ordner + QStringLiteral("/eigene.txt"));
    ASSERT_TRUE(fremd.open(QIODevice::WriteOnly));
    fremd.close();
    try {
        dms.BetriebSichern(BetNr, WJ24, ordner, false);
        ADD_FAILURE() << "in einen Ordner mit fremder Datei gesichert";
    } catch (const TFormatFehler &e) {
        EXPECT_EQ(e.Text(), QStringLiteral("Verzeichnis \"") + QDir::toNativeSeparators(ordner + u'/') +
                                QStringLiteral("\" konnte nicht erstellt werden."));
    }
    EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("/eigene.txt")));
}

TEST_F(Sicherung, AktuellesBetriebsjahrWirdNeuGeladen)
{
    befuellen();
    const QString jahr = sichern(false);
    const QString gesamt = sichern(true);
    Sql(*dm, QStringLiteral("delete from SCHLAEGE where BETRIEBSNUMMER = '12345'"));

    std::unique_ptr<TBetrieb> akt = TBetrieb::BetriebLaden(*dm, BetNr, WJ24);
    ASSERT_TRUE(akt);
    ASSERT_EQ(akt->Schlaege.Count(), 0);
    std::unique_ptr<TBetrieb> anderer = TBetrieb::BetriebLaden(*dm, Nachbar, WJ24);
    const TBetrieb *andererVorher = anderer.get();

    TVelmoraSicherung s(*dm, Version);
    EXPECT_EQ(s.SicherungEinlesen(akt, jahr), QString());
    ASSERT_TRUE(akt);
    EXPECT_EQ(akt->WJVon, WJ24);
    EXPECT_EQ(akt->Schlaege.Count(), 3);
    EXPECT_EQ(s.SicherungEinlesen(anderer, jahr), QString());
    EXPECT_EQ(anderer.get(), andererVorher); // anderer Betrieb: bleibt, wie er ist

    // Ein Jahr, das die Gesamtsicherung nicht kennt, gibt es danach nicht mehr.
    dm->BetriebsZeileAnlegen(BetNr, 20250701, QStringLiteral("neu"));
    akt = TBetrieb::BetriebLaden(*dm, BetNr, 20250701);
    ASSERT_TRUE(akt);
    TSicherungenEinlesen lesen(s);
    lesen.SetzeAktBetrieb(akt);
    lesen.Einlesen({gesamt});
    EXPECT_FALSE(akt);
}

// Was nicht zurückzuspielen wäre (unendliche Zahl, Steuerzeichen im Text), wird schon beim Sichern mit
// Spalte und Zeile abgewiesen: Schreiben und Lesen einer Sicherung prüfen gleich.
TEST_F(Sicherung, NichtZurueckspielbareWerteWerdenNichtGesichert)
{
    struct Fall
    {
        const char *was;
        const char *tabelle;
        const char *spalte;
        QVariant wert;
        QVariant zurueck;
        const char16_t *grund;
    };
    const Fall faelle[] = {
        {"unendlich", "FRUCHTFOLGE", "ERNTEMENGE", std::numeric_limits<double>::infinity(), 0.0,
         u"Die Spalte ERNTEMENGE enthält in Zeile 2 keine endliche Zahl"},
        {"Escape", "TESSARO_DATEN_170", "ZEILE", QStringLiteral("rot\x1b[31m"), QStringLiteral("z"),
         u"Die Spalte ZEILE enthält in Zeile 2 das Steuerzeichen U+001B"},
    };
    befuellen();
    for (const Fall &f : faelle) {
        const QString sql = QStringLiteral("update %1 set %2 = ? where BETRIEBSNUMMER = '12345'")
                                .arg(QString::fromLatin1(f.tabelle), QString::fromLatin1(f.spalte));
        dm->Ausfuehren(sql, {f.wert}, QStringLiteral("Vorbereitung"));
        TVelmoraSicherung s(*dm, Version);
        QString fehler;
        try {
            s.SicherungErstellen(BetNr, WJ24, ziel, false);
        } catch (const TDatenbankFehler &e) {
            fehler = e.Meldung();
        }
        EXPECT_TRUE(fehler.contains(QString::fromUtf16(f.grund))) << f.was << ": " << fehler.toStdString();
        dm->Ausfuehren(sql, {f.zurueck}, QStringLiteral("Zurücksetzen"));
    }
    // Mit gültigen Werten gelingt die Sicherung wieder und lässt sich einlesen.
    EXPECT_EQ(einlesen(sichern(false)), QString());
}

// Eine Jahressicherung ersetzt ein vorhandenes Düngejahr nur nach Rückfrage (Nein vorgewählt) mit Betrieb,
// Nummer und Jahr; ohne Rückfrage nur, wenn es erlaubt ist. Ein fehlendes Jahr wird ohne Frage gelesen.
TEST_F(Sicherung, JahressicherungFragtVorDemErsetzen)
{
    befuellen();
    const QString jahr = sichern(false);
    const QString datei = QFileInfo(jahr).fileName();
    TBetriebsStammdaten stamm;
    ASSERT_TRUE(dm->BetriebsstammdatenLesen(BetNr, WJ24, stamm));
    const QString frage = Sicherungstexte::FrageJahrErsetzen(stamm.BetName, QStringLiteral("000000012345"),
                                                             QStringLiteral("01.07.2024"));
    EXPECT_TRUE(frage.contains(QStringLiteral("01.07.2024")) && frage.contains(QStringLiteral("000000012345")));
    const auto schlaege = [this] {
        return Zahl(*dm, QStringLiteral("select count(*) from SCHLAEGE where BETRIEBSNUMMER = '12345' and WJVON = 20240701"));
    };
    const qint64 gesichert = schlaege();
    ASSERT_GT(gesichert, 0);

    enum class Art { Fragen, Erlaubt, Verboten };
    const struct
    {
        const char *was;
        bool jahrLoeschen; // vorher: das Jahr gibt es nicht mehr
        Art art;
        bool antwort;
        QStringList fragen;
        QString meldung;
        bool eingelesen;
    } faelle[] = {
        {"Nein", false, Art::Fragen, false, {frage + QStringLiteral(" [Nein]")}, QStringLiteral(": Rücksicherung abgebrochen."), false},
        {"Ja", false, Art::Fragen, true, {frage + QStringLiteral(" [Nein]")}, QStringLiteral(": eingelesen"), true},
        {"fehlendes Jahr", true, Art::Fragen, false, {}, QStringLiteral(": eingelesen"), true},
        {"ohne --ja", false, Art::Verboten, false, {},
         QStringLiteral(": ") + Sicherungstexte::JahrBleibt(stamm.BetName, QStringLiteral("000000012345"), QStringLiteral("01.07.2024")),
         false},
        {"mit --ja", false, Art::Erlaubt, false, {}, QStringLiteral(": eingelesen"), true},
    };
    for (const auto &f : faelle) {
        if (f.jahrLoeschen)
            dm->BetriebsJahrLoeschen(BetNr, WJ24);
        else
            Sql(*dm, QStringLiteral("delete from SCHLAEGE where BETRIEBSNUMMER = '12345' and WJVON = 20240701"));
        TVelmoraSicherung s(*dm, Version);
        QStringList gefragt;
        TSicherungenEinlesen::TFrage antwort;
        if (f.art == Art::Fragen)
            antwort = [&](const QString &text, bool vorgabe) {
                gefragt.append(text + (vorgabe ? QStringLiteral(" [Ja]") : QStringLiteral(" [Nein]")));
                return f.antwort;
            };
        TSicherungenEinlesen lesen(s, antwort);
        lesen.SetzeJahreErsetzen(f.art != Art::Verboten);
        EXPECT_EQ(lesen.Einlesen({jahr}), Sicherungstexte::MeldungenBeimEinlesen() + u'\n' + datei + f.meldung) << f.was;
        EXPECT_EQ(gefragt, f.fragen) << f.was;
        EXPECT_EQ(schlaege(), f.eingelesen ? gesichert : 0) << f.was;
    }
}
