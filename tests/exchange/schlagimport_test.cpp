// Schlagimport: Lesen und Zuordnen ohne Datenbank, kaputte Zeilen, Abgleich auf einer echten Datenbank.
#include "exchange/schlagexport.h"
#include "exchange/betriebimport.h"
#include "exchange/mineralduengercsv.h"
#include "exchange/schlagimport.h"
#include "exchange/tessaroimport.h"
#include "farm/durchschnittsertragcsv.h"
#include "storage/dbtesthilfe.h"
#include "testbetrieb.h"

#include "core/formatfehler.h"
#include "core/textdatei.h"
#include "storage/transaktion.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace Planungstest;
using namespace Testhilfe;

namespace {

QString ident(const QString &name, int id)
{
    return TSchlag::GenIdentifier(name, id);
}

QString kopf()
{
    return TImportExportParams::Ueberschriften().join(u';');
}

// Eine Schlagzeile mit 55 Zellen: Identifier, Name und Fläche, der Rest leer; weitere Zellen ab Zelle 6.
QString schlagZeile(const QString &identifier, const QString &name, const QString &flaeche,
                    const QStringList &weitere = {})
{
    // Starts with 55 empty cells. Cell 0 holds the identifier, 4 the name and 5 the area, and
    // weitere[i] lands in cell 6 + i, so weitere[2] fills cell 8 (SpalteN170 below). More than 49
    // extra cells would index past the end.
    QStringList z(55);
    z[0] = identifier;
    z[4] = name;
    z[5] = flaeche;
    for (qsizetype i = 0; i < weitere.size(); ++i)
        z[6 + i] = weitere[i];
    return z.join(u';');
}

QByteArray datei(const QStringList &zeilen)
{
    // Rows are joined with CRLF and encoded as UTF-8, with no line break after the last row. Row
    // index i is therefore file line i + 1, which the line numbers expected by the tests rely on.
    return zeilen.join(QStringLiteral("\r\n")).toUtf8();
}

TSchlagListe zweiSchlaege()
{
    TSchlagListe l;
    // IDs 1 and 2 pair with the ident("Nordfeld", 1) and ident("Südacker", 2) calls below, so rows
    // built with those identifiers are expected to match a stored plot.
    for (const auto &[id, name] : {std::pair{1, QStringLiteral("Nordfeld")}, std::pair{2, QStringLiteral("Südacker")}}) {
        TSchlag *s = l.Anfuegen();
        s->SetID(id);
        s->SetName(name);
    }
    return l;
}

QStringList aktionen(const TSchlagImportDatei &d, const TSchlagListe &schlaege)
{
    QStringList r;
    // Appends "!" to the action text when the assignment is highlighted, so one expected list
    // states both, e.g. "nichts tun!" for a highlighted no-op.
    for (const TImportZuordnung &z : TSchlagImport::Zuordnen(d, schlaege))
        r.append(TSchlagImport::GetAktionAlsString(z.Aktion) + (z.Hervorgehoben ? QStringLiteral("!") : QString()));
    return r;
}

} // namespace

// Lesen und Zuordnen: je Fall die Zeilen der Datei, die erwarteten Aktionen je Schlagzeile und was sonst
// an der gelesenen Datei stimmen muss.
TEST(SchlagimportLesen, ZeilenUndZuordnung)
{
    const QString nord = ident(QStringLiteral("Nordfeld"), 1);
    const QString sued = ident(QStringLiteral("Südacker"), 2);
    // Culture and organic-dung rows reused by several cases; the organic row is only kept when a
    // culture row precedes it.
    const QString kultur = QStringLiteral("Kultur;1;Winterweizen;80,0000");
    const QString orgPlan = QStringLiteral("org. Dung Plan;1;1;3;20,0000;0;0");
    // One case: name for the trace, the file rows, the expected action per read plot row in order,
    // and an optional extra check on the parsed file.
    struct Fall
    {
        const char *name;
        QStringList zeilen;
        QStringList aktionen;
        std::function<void(const TSchlagImportDatei &)> pruefen;
    };
    const std::vector<Fall> faelle{
        {"abgleichen und anfügen",
         {QStringLiteral("* Kommentar"), kopf(), schlagZeile(nord, QStringLiteral("Nordfeld"), QStringLiteral("10,0000")),
          schlagZeile(QStringLiteral("UNBEKANNT"), QStringLiteral("Neuland"), QStringLiteral("2,5000"))},
         {QStringLiteral("abgleichen"), QStringLiteral("anfügen")},
         [](const TSchlagImportDatei &d) {
             EXPECT_EQ(d.Schlaege[0].Zeile, 3);
             // "2,5000" uses the decimal comma and reads as 2.5.
             EXPECT_DOUBLE_EQ(d.Schlaege[1].Schlag.GetValueExt(QStringLiteral("FLAECHE")), 2.5);
             EXPECT_FALSE(d.Schlaege[0].Schlag.GetWert(QStringLiteral("SCHLAG_NR"))) << "leere Zelle setzt nichts";
         }},
        {"zwei Zeilen, ein Identifier: beide nichts tun, Ziel hervorgehoben",
         {kopf(), schlagZeile(nord, QStringLiteral("A"), QStringLiteral("1")),
          schlagZeile(nord, QStringLiteral("B"), QStringLiteral("1")),
          schlagZeile(sued, QStringLiteral("Südacker"), QStringLiteral("5"))},
         {QStringLiteral("nichts tun!"), QStringLiteral("nichts tun!"), QStringLiteral("abgleichen")},
         nullptr},
        {"leere, fehlende, unlesbare oder unendliche Fläche: abgewiesen mit Grund",
         {kopf(), schlagZeile(nord, QStringLiteral("Nordfeld"), QString()),
          schlagZeile(sued, QStringLiteral("Südacker"), QStringLiteral("0")),
          schlagZeile(sued, QStringLiteral("Südacker"), QStringLiteral("12,3O")),
          schlagZeile(sued, QStringLiteral("Südacker"), QStringLiteral("inf")),
          schlagZeile(sued, QStringLiteral("Südacker"), QStringLiteral("1.5")), QStringLiteral(";;;;;")},
         {},
         [](const TSchlagImportDatei &d) {
             // Collects "line reason" pairs: the area cases are rows 2 to 6, while the
             // all-separator row 7 is skipped silently rather than rejected.
             QStringList gruende;
             for (const TAbgewieseneZeile &a : d.Abgewiesen)
                 gruende.append(QString::number(a.Zeile) + u' ' + a.Grund);
             EXPECT_EQ(gruende, (QStringList{QStringLiteral("2 Fläche fehlt."), QStringLiteral("3 Fläche 0 ist nicht größer als 0."),
                                             QStringLiteral("4 Fläche \"12,3O\" ist keine gültige Zahl."),
                                             QStringLiteral("5 Fläche \"inf\" ist keine gültige Zahl."),
                                             QStringLiteral("6 Fläche \"1.5\" ist keine gültige Zahl.")}))
                 << "die leere Zeile zählt nicht";
         }},
        {"in der Datei umbenannt: der Identifier entscheidet",
         {kopf(), schlagZeile(nord, QStringLiteral("Nordacker neu"), QStringLiteral("10"))},
         {QStringLiteral("abgleichen")},
         nullptr},
        {"Zelle in Anführungszeichen mit Trenner und Anführungszeichen",
         {kopf(), schlagZeile(QStringLiteral("NEU"), QStringLiteral("\"Acker; \"\"Nord\"\"\""), QStringLiteral("1,5"))},
         {QStringLiteral("anfügen")},
         [](const TSchlagImportDatei &d) {
             // The quoted cell keeps its inner separator, and each doubled quote becomes one
             // quote.
             EXPECT_EQ(d.Schlaege[0].Schlag.GetValue(QStringLiteral("SCHLAGNAME")), QStringLiteral("Acker; \"Nord\""));
         }},
        {"Gabe vor der ersten Kultur wird übergangen, danach gehört sie zur Kultur",
         {kopf(), schlagZeile(nord, QStringLiteral("Nordfeld"), QStringLiteral("10")), QStringLiteral("Datenart;Dünger ID"),
          orgPlan, kultur, orgPlan, QStringLiteral("min. Dung Doku;KAS;1;3;2,0000;27,0000;0;0;0;0;0;0;20240312")},
         {QStringLiteral("abgleichen")},
         [](const TSchlagImportDatei &d) {
             // The dung row before the culture row is dropped and the one after is attached. The
             // plan row ends up in Gaben[0], and the mineral documentation row in Gaben[3] with
             // its date read as an integer.
             ASSERT_EQ(d.Schlaege[0].Kulturen.size(), 1u);
             const TImportKultur &k = d.Schlaege[0].Kulturen[0];
             EXPECT_EQ(k.Werte.GetValueInt(QStringLiteral("FRUCHTNR")), 1);
             EXPECT_EQ(k.Gaben[0].size(), 1u);
             ASSERT_EQ(k.Gaben[3].size(), 1u);
             EXPECT_EQ(k.Gaben[3][0].GetValueInt(QStringLiteral("AUSGEBRACHT_AM")), 20240312);
             EXPECT_TRUE(d.HatKulturen());
         }},
        {"Kulturzeile nach einer Zeile, die kein Schlag ist, gehört zu keinem Schlag",
         {kopf(), schlagZeile(nord, QStringLiteral("Nordfeld"), QStringLiteral("10")),
          schlagZeile(sued, QStringLiteral("ohne Fläche"), QString()), kultur},
         {QStringLiteral("abgleichen")},
         [](const TSchlagImportDatei &d) {
             EXPECT_FALSE(d.HatKulturen());
             ASSERT_EQ(d.Abgewiesen.size(), 2u);
             EXPECT_EQ(d.Abgewiesen[1].Zeile, 4);
             EXPECT_EQ(d.Abgewiesen[1].Grund, QStringLiteral("Die Zeile gehört zu keinem eingelesenen Schlag."));
         }},
        {"geänderte Überschrift der Bodenprobe: Bodenproben werden nicht gelesen",
         {QString(kopf()).replace(QStringLiteral("Humusanteil"), QStringLiteral("Humus-Anteil")),
          schlagZeile(nord, QStringLiteral("Nordfeld"), QStringLiteral("10"),
                      QStringList(6) + QStringList{QStringLiteral("2023")})},
         {QStringLiteral("abgleichen")},
         [](const TSchlagImportDatei &d) {
             // Only the soil-sample block header differs, so plot and previous-crop blocks still
             // read. The "2023" in cell 12 (first soil-sample cell) is ignored, leaving the sample
             // empty.
             EXPECT_TRUE(d.Params.Schlaege_OK);
             EXPECT_FALSE(d.Params.BP_OK);
             EXPECT_TRUE(d.Params.VorJahresKultur_OK);
             EXPECT_EQ(d.Params.KopfMeldungen(),
                       QStringList{QStringLiteral("Spalten für Bodenproben passen nicht, Bodenproben ignoriert.")});
             EXPECT_EQ(d.Schlaege[0].Probe.Count(), 0);
         }},
        {"Kopf ohne Schlagblock: nichts gelesen",
         {QStringLiteral("SchlagIdent;FLIK;Nummer"), schlagZeile(nord, QStringLiteral("Nordfeld"), QStringLiteral("10"))},
         {},
         [](const TSchlagImportDatei &d) {
             // A row starting "SchlagIdent" counts as a header even though its plot block does not
             // match, so the case yields no plots and the first header message explains why.
             EXPECT_TRUE(d.KopfGefunden);
             EXPECT_TRUE(d.Params.KopfMeldungen().first().startsWith(QStringLiteral("Spalten für Schläge passen nicht")));
         }},
        {"ohne Kopfzeile: nichts gelesen",
         {schlagZeile(nord, QStringLiteral("Nordfeld"), QStringLiteral("10"))},
         {},
         [](const TSchlagImportDatei &d) { EXPECT_FALSE(d.KopfGefunden); }},
        {"unlesbare Zahl bleibt offen und wird gemerkt, in erweiterten Zeilen gilt sie als 0",
         {kopf(), schlagZeile(nord, QStringLiteral("Nordfeld"), QStringLiteral("10"),
                              {QString(), QString(), QStringLiteral("viel")}),
          schlagZeile(sued, QStringLiteral("Südacker"), QStringLiteral("5"), {QString(), QString(), QStringLiteral("-inf")}),
          QStringLiteral("Kultur;1;Winterweizen;NAN")},
         {QStringLiteral("abgleichen"), QStringLiteral("abgleichen")},
         [](const TSchlagImportDatei &d) {
             // "viel" in cell 8 leaves N_MAX_170 unset and is recorded with line, column title,
             // text and block 0.
             EXPECT_FALSE(d.Schlaege[0].Schlag.GetWert(QStringLiteral("N_MAX_170")));
             ASSERT_EQ(d.Schlaege[0].Unlesbar.size(), 1u);
             const TUnlesbareZelle &u = d.Schlaege[0].Unlesbar[0];
             EXPECT_EQ(u.Zeile, 2);
             EXPECT_EQ(u.Spalte, QStringLiteral("N Zulässig (ind. 170 kg N Grenze)"));
             EXPECT_EQ(u.Text, QStringLiteral("viel"));
             EXPECT_EQ(u.Block, 0);
             ASSERT_EQ(d.Schlaege[1].Unlesbar.size(), 2u);
             EXPECT_EQ(d.Schlaege[1].Unlesbar[1].Block, -1);
             EXPECT_DOUBLE_EQ(d.Schlaege[1].Kulturen[0].Werte.GetValueExt(QStringLiteral("ERNTEMENGE")), 0);
             EXPECT_TRUE(d.Schlaege[1].Kulturen[0].Werte.GetWert(QStringLiteral("ERNTEMENGE")));
         }},
    };
    // Every case is matched against the same two stored plots.
    const TSchlagListe schlaege = zweiSchlaege();
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const TSchlagImportDatei d = TSchlagImportDatei::Lesen(datei(f.zeilen), QStringLiteral("s.csv"));
        EXPECT_EQ(aktionen(d, schlaege), f.aktionen);
        // The extra check runs only when the plot count equals the expected action count, so its
        // direct indexing cannot run past the plot list. Cases expecting no plots still run it
        // when none were read.
        if (f.pruefen && d.Schlaege.size() == size_t(f.aktionen.size()))
            f.pruefen(d);
    }
}

TEST(SchlagimportLesen, ByteOrderMarkUndKopfOhneGrossKlein)
{
    // Replaces the first 11 characters ("SchlagIdent") with a lowercase spelling. The expectation
    // shows header titles are compared case-sensitively, so the plot block is not accepted.
    const QString z = QString(kopf()).replace(0, 11, QStringLiteral("schlagident"));
    // UTF-8 byte-order mark. The second read shows a BOM in front of an exact header still finds
    // the header and the row.
    QByteArray bom("\xEF\xBB\xBF");
    const auto d = TSchlagImportDatei::Lesen(
        bom + datei({z, schlagZeile(ident(QStringLiteral("Südacker"), 2), QStringLiteral("Südacker"), QStringLiteral("5"))}),
        QStringLiteral("s.csv"));
    EXPECT_FALSE(d.Params.Schlaege_OK) << "die Überschriften selbst zählen genau";
    const auto d2 = TSchlagImportDatei::Lesen(
        bom + datei({kopf(), schlagZeile(ident(QStringLiteral("Südacker"), 2), QStringLiteral("Südacker"), QStringLiteral("5"))}),
        QStringLiteral("s.csv"));
    ASSERT_EQ(d2.Schlaege.size(), 1u);
    EXPECT_EQ(d2.Schlaege[0].Schlag.GetValue(QStringLiteral("SCHLAGNAME")), QStringLiteral("Südacker"));
}

TEST(SchlagimportLesen, AktionNachTreffernUndZeilen)
{
    struct Fall
    {
        int treffer, zeilenFuerZiel;
        TAktion aktion;
    };
    // Zero matches adds; one match used by one row reconciles; one match used by two rows does
    // nothing; two or more matches need a choice regardless of row count.
    for (const Fall &f : {Fall{0, 0, TAktion::Hinzufuegen}, Fall{1, 1, TAktion::Abgleich}, Fall{1, 2, TAktion::NichtsTun},
                          Fall{2, 0, TAktion::Auswahl}, Fall{3, 1, TAktion::Auswahl}})
        EXPECT_EQ(TSchlagImport::GetAktion(f.treffer, f.zeilenFuerZiel), f.aktion) << f.treffer << ' ' << f.zeilenFuerZiel;
}

// Kaputte Dateien: eine Meldung mit Datei und Zeile, gelesen wird nichts.
TEST(SchlagimportLesen, KaputteZeilenNennenDateiUndZeile)
{
    const QString nord = ident(QStringLiteral("Nordfeld"), 1);
    const QByteArray gut = datei({kopf(), schlagZeile(nord, QStringLiteral("Nordfeld"), QStringLiteral("10"))});
    QByteArray utf16;
    for (QChar c : QString(kopf()))
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    QStringList viele{kopf()};
    for (int i = 0; i < 10001; ++i)
        viele.append(schlagZeile(QString::number(i), QStringLiteral("S"), QStringLiteral("1")));
    struct Fall
    {
        const char *name;
        QByteArray daten;
        int zeile;
        const char *text;
    };
    const std::vector<Fall> faelle{
        {"Binärmüll", gut + "\r\n\x01\x02\x00\xFF\xFE" + QByteArray(10, '\0'), 3, "Steuerzeichen"},
        {"abgeschnitten im Anführungszeichen", gut + "\r\n" + nord.toUtf8() + ";FLIK;1;0;\"Nordf", 3, "Anführungszeichen"},
        {"UTF-16 ohne Byte-Order-Mark", utf16, 1, "Steuerzeichen"},
        // Windows-1252 0x81 ist das Steuerzeichen U+0081; die Sicherung wiese den Betrieb danach ab.
        {"C1-Steuerzeichen im Namen",
         Textdatei::alsWindows1252(kopf() + QStringLiteral("\r\n"), QString()) + nord.toLatin1() + ";FLIK;1;0;Nord\x81;10",
         2, "Steuerzeichen"},
        {"Text länger als die Spalte",
         datei({kopf(), schlagZeile(nord, QString(76, u'x'), QStringLiteral("10"))}), 2, "länger als 75 Zeichen"},
        {"zu viele Schläge", datei(viele), 10002, "Mehr als 10000 Schläge"},
        // Kennzeichen außerhalb ihres Bereichs würden still gespeichert.
        {"N-Kulisse 5", datei({kopf(), schlagZeile(nord, QStringLiteral("Nordfeld"), QStringLiteral("10"), {QStringLiteral("5")})}),
         2, "Spalte \"N-Kulisse 0=Nein\": 5 liegt nicht zwischen 0 und 1."},
        {"Schlagstatus 7",
         datei({kopf(), schlagZeile(nord, QStringLiteral("Nordfeld"), QStringLiteral("10"),
                                    {QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("7")})}),
         2, "Spalte \"Schlagstatus 0=Aktiv 1=Inaktiv 2=keine Aufzeichnung\": 7 liegt nicht zwischen 0 und 2."},
        {"Ausbringdatum 99999999",
         datei({kopf(), schlagZeile(nord, QStringLiteral("Nordfeld"), QStringLiteral("10")), QStringLiteral("Kultur;1;Weizen"),
                QStringLiteral("org. Dung Doku;1;1;9;20;0;0;99999999")}),
         4, "Spalte \"Ausbringdatum JJJJMMDD\": 99999999 ist kein Datum JJJJMMTT"},
        // Angenommen ließe sich der Betrieb danach nicht mehr exportieren.
        {"Name außerhalb von Windows-1252", datei({kopf(), schlagZeile(nord, QStringLiteral("Łąka"), QStringLiteral("10"))}),
         2, "Spalte \"Schlagname\": der Text enthält das Zeichen „Ł“ (U+0141)"},
        {"Emoji im Namen", datei({kopf(), schlagZeile(nord, QStringLiteral("Wiese \U0001F33E"), QStringLiteral("10"))}),
         2, "(U+1F33E), das sich in Windows-1252 nicht speichern lässt"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        try {
            // Each case must throw TFormatFehler naming the path and line; returning normally is a
            // failure, and any other exception type fails the test as an uncaught error.
            TSchlagImportDatei::Lesen(f.daten, QStringLiteral("/tmp/liste.csv"));
            ADD_FAILURE() << "keine Meldung";
        } catch (const TFormatFehler &e) {
            EXPECT_EQ(e.Datei(), QStringLiteral("/tmp/liste.csv"));
            EXPECT_EQ(e.Zeile(), f.zeile);
            EXPECT_TRUE(e.Meldung().contains(QString::fromUtf8(f.text))) << e.Meldung().toStdString();
            EXPECT_TRUE(e.Meldung().contains(QStringLiteral("/tmp/liste.csv"))) << e.Meldung().toStdString();
        }
    }
}

namespace {

// Der Beispielbetrieb gespeichert; Import aus Zeilen, die der Export geschrieben hat.
class Schlagimport : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        // Each test gets its own database. Identifiers are generated before saving so exported
        // rows carry the same identifiers the stored plots have.
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
        auto b = Beispielbetrieb();
        b->Schlaege.GenSchlagIdentifier();
        // Creating the farm and saving every year list happen in one transaction committed
        // together; betrieb is then reloaded so tests start from the stored state, not the
        // in-memory sample.
        TTransaktion t(dm->Verbindung());
        b->BetriebAnlegen(*dm);
        for (const TBetriebsjahrListenEintrag &l : TBetrieb::Listen())
            b->ListeSpeichern(*dm, l.Liste);
        t.Commit();
        betrieb = laden();
        ASSERT_TRUE(betrieb);
    }

    // Reloads from the database; tests compare it with the in-memory betrieb to tell stored
    // changes from in-memory ones.
    std::unique_ptr<TBetrieb> laden() { return TBetrieb::BetriebLaden(*dm, 4711, 20240701); }

    QStringList export_(bool erweitert)
    {
        // Exports every plot of the current farm; with erweitert the rows include the culture and
        // dung rows that the extended tests edit.
        std::vector<const TSchlag *> s;
        for (const TSchlag *x : betrieb->Schlaege)
            s.push_back(x);
        return Schlagexport::Zeilen(*betrieb, s, erweitert);
    }

    QString importieren(const QStringList &zeilen, TSchlagImport &import)
    {
        // Goes through a real file: rows are written with the exporter's writer, prepared, and
        // reconciled against the database. The returned text is the import report.
        const QString pfad = Pfad(QStringLiteral("s.csv"));
        Schlagexport::Schreiben(pfad, zeilen);
        import.PrepareSchlagListe(pfad);
        return import.ImportAbgleich(*dm, nullptr);
    }

    QString importieren(const QStringList &zeilen)
    {
        // A fresh import bound to the current betrieb; tests needing the preview or hooks
        // afterwards pass their own import to the overload above.
        TSchlagImport import(*betrieb);
        return importieren(zeilen, import);
    }

    std::unique_ptr<TDM> dm;
    std::unique_ptr<TBetrieb> betrieb;
};

qsizetype zeileMit(const QStringList &zeilen, const QString &anfang)
{
    // First row starting with the prefix, or -1. Callers add 1 to get the file line number,
    // because the exported rows are written one per line.
    for (qsizetype i = 0; i < zeilen.size(); ++i)
        if (zeilen[i].startsWith(anfang))
            return i;
    return -1;
}

} // namespace

TEST_F(Schlagimport, RundreiseAktualisiertJedenSchlagUndFuegtNeueAn)
{
    QStringList zeilen = export_(false);
    // The new row sets cells 6 to 8 to 0, 0, 170, after the identifier, name and area.
    zeilen.append(schlagZeile(QStringLiteral("NEU"), QStringLiteral("Neuland"), QStringLiteral("2,5000"),
                              {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("170")}));
    const QString meldung = importieren(zeilen);
    // The report formats areas with two decimals; the empty FLIK leaves two spaces before "und".
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Schlag Nordfeld mit FLIK  und 10,00 ha aktualisiert\r\n")))
        << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QStringLiteral("Schlag Neuland mit FLIK  und 2,50 ha angefügt\r\n")));
    EXPECT_TRUE(meldung.endsWith(QString(50, u'-') + QStringLiteral("\r\nangefügt: 1 \r\naktualisiert: 4 \r\n")))
        << meldung.toStdString();

    // Gespeichert und im Betriebsjahr: die vier Schläge unverändert, der neue mit Nummer 5 und allen Datensätzen.
    for (const std::unique_ptr<TBetrieb> &b : {std::move(betrieb), laden()}) {
        ASSERT_EQ(b->Schlaege.Count(), 5);
        EXPECT_EQ(b->Schlaege.FindeSchlag(Nord)->Name(), QStringLiteral("Nordfeld"));
        EXPECT_DOUBLE_EQ(b->Schlaege.FindeSchlag(Sued)->Flaeche(), 5);
        EXPECT_EQ(b->Schlaege.FindeSchlag(Brache)->Status(), 1);
        const TSchlag *neu = b->Schlaege.FindeSchlag(5);
        ASSERT_TRUE(neu);
        EXPECT_EQ(neu->Name(), QStringLiteral("Neuland"));
        EXPECT_EQ(neu->SchlagIdentifier(), neu->GenIdentifier());
        EXPECT_TRUE(b->BodenProben.GetBodenProbeFuerSchlag(5));
        EXPECT_DOUBLE_EQ(b->BodenProben.GetBodenProbeFuerSchlag(Nord)->P2O5(), 8);
        EXPECT_EQ(b->Fruechte.Count(), 4) << "ohne Kulturen in der Datei bleiben die Kulturen";
        EXPECT_EQ(b->OrgDungZuteilung.Count(), 3);
    }
}

TEST_F(Schlagimport, GeaenderteBodenprobenUeberschriftLaesstProbenStehen)
{
    QStringList zeilen = export_(false);
    // Breaks only the soil-sample header; the name change in the Nordfeld row still applies, while
    // P2O5 99 in cell 17 is ignored and stays 8.
    const qsizetype k = zeileMit(zeilen, QStringLiteral("SchlagIdent;"));
    zeilen[k].replace(QStringLiteral("Humusanteil"), QStringLiteral("Humus-Anteil"));
    const qsizetype n = zeileMit(zeilen, betrieb->Schlaege.FindeSchlag(Nord)->SchlagIdentifier());
    QStringList zellen = zeilen[n].split(u';');
    zellen[4] = QStringLiteral("Nordfeld groß");
    zellen[12 + 5] = QStringLiteral("99,0000"); // P2O5
    zeilen[n] = zellen.join(u';');
    const QString meldung = importieren(zeilen);
    EXPECT_TRUE(meldung.contains(QStringLiteral("\r\nSpalten für Bodenproben passen nicht, Bodenproben ignoriert.\r\n")));
    const auto b = laden();
    EXPECT_EQ(b->Schlaege.FindeSchlag(Nord)->Name(), QStringLiteral("Nordfeld groß"));
    EXPECT_DOUBLE_EQ(b->BodenProben.GetBodenProbeFuerSchlag(Nord)->P2O5(), 8);
    // Equal counts before and after show that no soil sample was created from the ignored block.
    EXPECT_EQ(b->BodenProben.Count(), betrieb->BodenProben.Count()) << "keine Probe angelegt";
}

TEST_F(Schlagimport, ErweitertBildetDuengerAufDieDesBetriebsAb)
{
    QStringList zeilen = export_(true);
    // Re-importing the farm's own extended export updates all four plots without adding dung: the
    // file's dung equals the stored one except its number, so allocations keep pointing to ID 1.
    EXPECT_TRUE(importieren(zeilen).contains(QStringLiteral("aktualisiert: 4 ")));
    auto b = laden();
    EXPECT_EQ(b->OrgDungVerfuegbar.Count(), 1) << "gleicher Dünger bis auf die Nummer";
    EXPECT_EQ(b->Fruechte.Count(), 4);
    EXPECT_EQ(b->OrgDungZuteilung.Count(), 3);
    for (const TWirtschaftsDungZuteilung *z : b->OrgDungZuteilung)
        EXPECT_EQ(z->Dung_ID(), 1);
    EXPECT_EQ(b->MinDungZuteilung.Count(), 1);
    EXPECT_EQ(b->Fruechte.GetFrucht(Sued, 2)->FruchtNr(), 101);

    // Ein anderer N-Gehalt: ein neuer Dünger, die Gaben der Datei zeigen auf ihn.
    betrieb = std::move(b);
    zeilen = export_(true);
    const qsizetype d = zeileMit(zeilen, QStringLiteral("OrgDungVerfuegbar;"));
    QStringList zellen = zeilen[d].split(u';');
    // Cell 4 of the available-dung row is changed to 5; the test expects that a differing N
    // content creates dung 2 with the same name, and every allocation moves to it.
    zellen[4] = QStringLiteral("5,0000");
    zeilen[d] = zellen.join(u';');
    importieren(zeilen);
    b = laden();
    ASSERT_EQ(b->OrgDungVerfuegbar.Count(), 2);
    const TWirtschaftsDung *neu = b->OrgDungVerfuegbar.GetDung(2);
    ASSERT_TRUE(neu);
    EXPECT_DOUBLE_EQ(neu->GetValueExt(QStringLiteral("N")), 5);
    EXPECT_EQ(neu->GetBezeichnung(), QStringLiteral("Rindergülle 8 % TS"));
    for (const TWirtschaftsDungZuteilung *z : b->OrgDungZuteilung)
        EXPECT_EQ(z->Dung_ID(), 2);
}

// Ein Tabellenprogramm hat die Schlüsselwörter der erweiterten Zeilen verändert (Leerzeichen, Schreibung): die
// Zeilen bleiben Kulturen und Gaben. Als Schlagzeile gelesen entstünde ein Schlag mit dem N_Min als Fläche und einer
// Bodenprobe aus den Zellen der Kultur (Bodenart "-100000,0000" aus "N korr Kulisse", Humussymbol "0").
TEST_F(Schlagimport, VeraenderteSchluesselwoerterBleibenKulturenUndGaben)
{
    const QStringList original = export_(true);
    // Each spelling adds spaces, changes case or appends a tab. replace(0, 6) swaps only the word
    // "Kultur" and keeps its separator; replace(0, 14) swaps "org. Dung Plan".
    for (const char *schreibung : {"Kultur ", " Kultur", "KULTUR", "kultur\t"}) {
        SCOPED_TRACE(schreibung);
        QStringList zeilen = original;
        for (QString &z : zeilen) {
            if (z.startsWith(QStringLiteral("Kultur;")))
                z.replace(0, 6, QString::fromUtf8(schreibung));
            else if (z.startsWith(QStringLiteral("org. Dung Plan;")))
                z.replace(0, 14, QStringLiteral(" Org. Dung Plan "));
        }
        TSchlagImport import(*betrieb);
        const QString meldung = importieren(zeilen, import);
        EXPECT_TRUE(meldung.contains(QStringLiteral("angefügt: 0 "))) << meldung.toStdString();
        // No preview row may be rejected; together with "angefügt: 0" and unchanged counts this
        // shows the altered rows were still read as cultures and applications.
        for (const TImportVorschauZeile &v : import.Vorschau())
            EXPECT_FALSE(v.Abgewiesen) << v.Zeile << ": " << v.Info.toStdString();
        auto b = laden();
        EXPECT_EQ(b->Schlaege.Count(), 4);
        EXPECT_EQ(b->Fruechte.Count(), 4);
        EXPECT_EQ(b->OrgDungZuteilung.Count(), 3);
        // The soil-sample values that would come from a culture row misread as a plot row must not
        // appear in any stored sample.
        for (const TBodenProbe *p : b->BodenProben) {
            EXPECT_FALSE(p->BodenArt().contains(QStringLiteral("100000"))) << p->Schlag_ID();
            EXPECT_NE(p->Humusgruppe(), QStringLiteral("0")) << p->Schlag_ID();
        }
        // The next spelling is tested against the state the previous import stored.
        betrieb = std::move(b);
    }
}

TEST_F(Schlagimport, FehlerMittenImSpeichernAendertNichts)
{
    QStringList zeilen = export_(true);
    const qsizetype n = zeileMit(zeilen, betrieb->Schlaege.FindeSchlag(Nord)->SchlagIdentifier());
    zeilen[n].replace(QStringLiteral("Nordfeld"), QStringLiteral("Nordfeld neu"));
    zeilen.append(schlagZeile(QStringLiteral("NEU"), QStringLiteral("Neuland"), QStringLiteral("2")));
    const int proben = betrieb->BodenProben.Count();
    TSchlagImport import(*betrieb);
    import.NachListeGespeichert = [](TBetriebsjahrListe l) {
        if (l == TBetriebsjahrListe::OrgDungZuteilung)
            throw std::runtime_error("Platte voll");
    };
    // The exception must reach the caller, and afterwards the in-memory farm and the stored farm
    // both still show the old name, four plots and the old sample count.
    EXPECT_THROW(importieren(zeilen, import), std::runtime_error);
    for (const std::unique_ptr<TBetrieb> &b : {std::move(betrieb), laden()}) {
        EXPECT_EQ(b->Schlaege.Count(), 4);
        EXPECT_EQ(b->Schlaege.FindeSchlag(Nord)->Name(), QStringLiteral("Nordfeld"));
        EXPECT_EQ(b->Fruechte.Count(), 4);
        EXPECT_EQ(b->BodenProben.Count(), proben);
    }
}

// Eine Kultur, die der Katalog des Jahres nicht kennt, bekäme weder Bedarf noch Kulturart: der Import nennt
// Datei und Zeile und ändert nichts.
TEST_F(Schlagimport, UnbekannteKulturnummerAendertNichts)
{
    QStringList zeilen = export_(true);
    const qsizetype n = zeileMit(zeilen, QStringLiteral("Kultur;1;"));
    ASSERT_GE(n, 0);
    // "Kultur;1;" is exactly 9 characters, so only the culture number becomes 99999. The error
    // names line n + 1.
    zeilen[n].replace(0, 9, QStringLiteral("Kultur;99999;"));
    try {
        importieren(zeilen);
        ADD_FAILURE() << "unbekannte Kultur angenommen";
    } catch (const TFormatFehler &e) {
        EXPECT_EQ(e.Zeile(), n + 1);
        EXPECT_TRUE(e.Meldung().contains(QStringLiteral("Die Kultur 99999 gibt es im Kulturkatalog 2024 nicht")))
            << e.Meldung().toStdString();
    }
    const auto b = laden();
    EXPECT_EQ(b->Fruechte.Count(), 4);
    for (const TFrucht *f : b->Fruechte)
        EXPECT_NE(f->FruchtNr(), 99999);
}

namespace {

// Kopfzeile, wie ältere Exporte sie schrieben: ohne die Spalte der Untersuchungsmethode.
QString kopfOhneMethode()
{
    QStringList k = TImportExportParams::Ueberschriften();
    // Removing the method title shifts every following header title one column left, as older
    // files do.
    k.removeAll(QStringLiteral("Methode P2O5 K2O (CAL oder DL)"));
    return k.join(u';');
}

// Eine Schlagzeile mit Bodenprobe (P2O5 in Zelle 17), Methode und Vorfrucht ab der gegebenen Zelle.
QString zeileMitProbe(const QString &identifier, int vorfruchtZelle, const QString &methode = QString())
{
    // 57 cells cover the layout with the method column. Cell 12 holds the sample year and cell 17
    // P2O5; the method goes in cell 31 only when the previous crop is expected in cell 32.
    QStringList z(57);
    z[0] = identifier;
    z[4] = QStringLiteral("Nordfeld");
    z[5] = QStringLiteral("10,0000");
    z[12] = QStringLiteral("2023");
    z[17] = QStringLiteral("9,5000");
    if (vorfruchtZelle == 32)
        z[31] = methode;
    // With vorfruchtZelle 31 (old layout) and 32 (new layout) the previous crop must land in the
    // first previous-crop column of each layout, read as crop number 25.
    z[vorfruchtZelle] = QStringLiteral("25");
    return z.join(u';');
}

} // namespace

// Die Methode steht am Ende des Bodenprobenblocks; eine ältere Datei ohne diese Spalte wird ebenso gelesen
// (die folgenden Blöcke eine Spalte weiter vorn), ihre Proben gelten als CAL.
TEST(SchlagimportLesen, UntersuchungsmethodeWahlfreiAmEndeDerBodenprobe)
{
    const QString nord = ident(QStringLiteral("Nordfeld"), 1);
    struct Fall { const char *name; QString kopf; QString zeile; const char *methode; bool hinweis; };
    // Expected method text per case: "DL" in any case reads as DL, an empty cell leaves the method
    // empty, and an unknown "EUF" becomes CAL with a note naming EUF.
    const Fall faelle[] = {
        {"ältere Datei ohne Spalte", kopfOhneMethode(), zeileMitProbe(nord, 31), "CAL", false},
        {"DL", kopf(), zeileMitProbe(nord, 32, QStringLiteral("DL")), "DL", false},
        {"klein geschrieben", kopf(), zeileMitProbe(nord, 32, QStringLiteral("dl")), "DL", false},
        {"CAL", kopf(), zeileMitProbe(nord, 32, QStringLiteral("CAL")), "CAL", false},
        {"leer: die Probe behält ihre Methode", kopf(), zeileMitProbe(nord, 32), "", false},
        {"unbekannt wird CAL und gemeldet", kopf(), zeileMitProbe(nord, 32, QStringLiteral("EUF")), "CAL", true},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const TSchlagImportDatei d = TSchlagImportDatei::Lesen(datei({f.kopf, f.zeile}), QStringLiteral("s.csv"));
        // All four blocks must be accepted in both layouts, so the shorter old header is not taken
        // as a mismatch.
        EXPECT_TRUE(d.Params.Schlaege_OK && d.Params.BP_OK && d.Params.VorJahresKultur_OK && d.Params.VorJahresDung_OK);
        ASSERT_EQ(d.Schlaege.size(), 1u);
        const TImportSchlag &s = d.Schlaege[0];
        EXPECT_DOUBLE_EQ(s.Probe.GetValueExt(QStringLiteral("P2O5")), 9.5);
        EXPECT_EQ(s.Probe.GetValue(QStringLiteral("UNTERSUCHUNGSMETHODE")), QString::fromLatin1(f.methode));
        EXPECT_EQ(s.Vorfrucht.GetValueInt(QStringLiteral("FRUCHTNR")), 25);
        EXPECT_EQ(s.Hinweise.join(u'\n').contains(QStringLiteral("EUF")), f.hinweis) << s.Hinweise.join(u'\n').toStdString();
    }
}

// Export und Import tragen die Methode; eine ältere Datei ohne die Spalte macht aus einer DL-Probe eine
// CAL-Probe (ihre Gehalte sind die der Datei).
TEST_F(Schlagimport, UntersuchungsmethodeRundreiseUndAlteDatei)
{
    // Nordfeld's sample is switched to DL and saved first, so the export must carry DL while
    // Südacker keeps CAL.
    TBodenProbe *probe = betrieb->BodenProben.GetBodenProbeFuerSchlag(Nord, false);
    ASSERT_TRUE(probe);
    probe->SetMethode(TUntersuchungsMethode::DL);
    betrieb->BodenuntersuchungSpeichern(*dm);

    const QStringList zeilen = export_(false);
    const qsizetype k = zeileMit(zeilen, QStringLiteral("SchlagIdent;"));
    const QStringList kopfZellen = zeilen[k].split(u';');
    const qsizetype spalte = kopfZellen.indexOf(QStringLiteral("Methode P2O5 K2O (CAL oder DL)"));
    // Column 31 is where zeileMitProbe puts the method in the new layout.
    ASSERT_EQ(spalte, 31) << "am Ende des Bodenprobenblocks";
    const qsizetype n = zeileMit(zeilen, betrieb->Schlaege.FindeSchlag(Nord)->SchlagIdentifier());
    EXPECT_EQ(zeilen[n].split(u';')[spalte], QStringLiteral("DL"));
    const qsizetype s = zeileMit(zeilen, betrieb->Schlaege.FindeSchlag(Sued)->SchlagIdentifier());
    EXPECT_EQ(zeilen[s].split(u';')[spalte], QStringLiteral("CAL"));

    importieren(zeilen);
    EXPECT_EQ(laden()->BodenProben.GetBodenProbeFuerSchlag(Nord)->Methode(), TUntersuchungsMethode::DL);

    // Dieselbe Datei, wie ein älterer Export sie schrieb: ohne die Spalte.
    QStringList alt;
    for (const QString &z : zeilen) {
        QStringList zellen = z.split(u';');
        // Drops the method cell only from the header and from rows with as many cells as the
        // header, so rows of another shape stay as they are.
        if (zellen.size() > spalte && (z.startsWith(QStringLiteral("SchlagIdent;")) || zellen.size() == kopfZellen.size()))
            zellen.removeAt(spalte);
        alt.append(zellen.join(u';'));
    }
    const QString meldung = importieren(alt);
    // No "Spalten für" message: the old layout must be recognised, not treated as a mismatched
    // block.
    EXPECT_FALSE(meldung.contains(QStringLiteral("Spalten für"))) << meldung.toStdString();
    const auto b = laden();
    // With no method column the sample becomes CAL. P2O5 stays 8 because the file's values are the
    // stored ones.
    EXPECT_EQ(b->BodenProben.GetBodenProbeFuerSchlag(Nord)->Methode(), TUntersuchungsMethode::CAL);
    EXPECT_EQ(b->BodenProben.GetBodenProbeFuerSchlag(Nord)->GetValue(QStringLiteral("UNTERSUCHUNGSMETHODE")),
              QStringLiteral("CAL"));
    EXPECT_DOUBLE_EQ(b->BodenProben.GetBodenProbeFuerSchlag(Nord)->P2O5(), 8);
}

// Lesbare Ausgabe einer Änderung der Vorschau in Meldungen der Tests.
void PrintTo(const TVorschauAenderung &a, std::ostream *os)
{
    *os << (a.Spalte + QStringLiteral(": ") + a.Alt + QStringLiteral(" -> ") + a.Neu).toStdString();
}

namespace {

// Setzt Zelle spalte der Schlagzeile des Schlags schlagID in den exportierten Zeilen.
void zelleSetzen(QStringList &zeilen, const TBetrieb &b, int schlagID, int spalte, const QString &wert)
{
    // ASSERT_GE in a void helper only returns from the helper; the calling test continues after
    // the recorded failure.
    const qsizetype n = zeileMit(zeilen, b.Schlaege.FindeSchlag(schlagID)->SchlagIdentifier());
    ASSERT_GE(n, 0);
    QStringList zellen = zeilen[n].split(u';');
    zellen[spalte] = wert;
    zeilen[n] = zellen.join(u';');
}

const TImportVorschauZeile *vorschauZeile(const TSchlagImport &import, int zeile)
{
    // Returns a pointer into import.Vorschau(), usable only while that import and its preview
    // exist.
    for (const TImportVorschauZeile &v : import.Vorschau())
        if (v.Zeile == zeile)
            return &v;
    return nullptr;
}

// Plot-row cells: area 5, N limit 8, remark 11; the soil-sample block starts at 12, so pH is cell
// 16 and P2O5 cell 17.
constexpr int SpalteFlaeche = 5, SpalteN170 = 8, SpalteBemerkung = 11, SpaltePH = 12 + 4, SpalteP2O5 = 12 + 5;

} // namespace

// Jede Zelle wird gelesen, wie sie dasteht, oder sie ändert nichts: eine unlesbare Zahl lässt den gespeicherten
// Wert stehen (wie eine leere Zelle) und steht mit Zeile und Spalte in Vorschau und Meldung.
TEST_F(Schlagimport, ZellenWerdenGelesenWieSieDastehenOderAendernNichts)
{
    struct Fall
    {
        const char *text;
        double p2o5; // gespeichert nach dem Import; < 0: wie vorher
    };
    // A dot is accepted as a thousands separator ("1.500,5" is 1500.5, "1.500" is 1500), but
    // "1.5", "12.30" and "1.5000" leave the value alone. A negative expectation means the value
    // before the import.
    const Fall faelle[] = {{"22,5", 22.5},   {"1.500,5", 1500.5}, {"1.500", 1500}, {"7", 7},    {"1.5", -1},
                           {"12.30", -1},   {"1.5000", -1},      {"2x", -1},      {"sechs", -1}, {"", -1},
                           {"NAN", -1},     {"inf", -1},         {"8,25", 8.25}};
    for (const Fall &f : faelle) {
        const QString text = QString::fromUtf8(f.text);
        SCOPED_TRACE(f.text);
        // The farm is reloaded after every case, so "before" is what the previous case stored:
        // after "7", the case "1.5" expects 7 to remain.
        const double vorher = betrieb->BodenProben.GetBodenProbeFuerSchlag(Nord)->P2O5();
        QStringList zeilen = export_(false);
        zelleSetzen(zeilen, *betrieb, Nord, SpalteP2O5, text);
        const int dateiZeile = int(zeileMit(zeilen, betrieb->Schlaege.FindeSchlag(Nord)->SchlagIdentifier())) + 1;
        TSchlagImport import(*betrieb);
        const QString meldung = importieren(zeilen, import);
        betrieb = laden();
        const double erwartet = f.p2o5 < 0 ? vorher : f.p2o5;
        EXPECT_DOUBLE_EQ(betrieb->BodenProben.GetBodenProbeFuerSchlag(Nord)->P2O5(), erwartet);
        const QString hinweis = QStringLiteral("Zeile %1, Spalte \"P2O5\": \"%2\" ist keine lesbare Zahl, der gespeicherte "
                                               "Wert bleibt.")
                                    .arg(dateiZeile)
                                    .arg(text);
        // A note is expected only for a non-empty cell that was not read; an empty cell keeps the
        // value silently.
        const bool unlesbar = f.p2o5 < 0 && !text.isEmpty();
        EXPECT_EQ(meldung.contains(hinweis), unlesbar) << meldung.toStdString();
    }

    // Eine unlesbare Fläche: die Zeile wird abgewiesen, der Schlag behält seine 10 ha und steht in der Vorschau.
    QStringList zeilen = export_(false);
    // An unreadable area rejects the whole row, unlike other cells, so no other cell of that row
    // applies either.
    zelleSetzen(zeilen, *betrieb, Nord, SpalteFlaeche, QStringLiteral("1.5"));
    const int dateiZeile = int(zeileMit(zeilen, betrieb->Schlaege.FindeSchlag(Nord)->SchlagIdentifier())) + 1;
    TSchlagImport import(*betrieb);
    const QString meldung = importieren(zeilen, import);
    EXPECT_TRUE(meldung.contains(QStringLiteral("Zeile %1 abgewiesen: Fläche \"1.5\" ist keine gültige Zahl.").arg(dateiZeile)))
        << meldung.toStdString();
    EXPECT_DOUBLE_EQ(laden()->Schlaege.FindeSchlag(Nord)->Flaeche(), 10);
    const TImportVorschauZeile *v = vorschauZeile(import, dateiZeile);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->Abgewiesen);
}

// Ohne gespeicherten Wert (neuer Schlag, neue Bodenprobe) gilt eine unlesbare Zahl als 0 und wird genannt; ein neuer
// Schlag mit "inf" als Fläche wird nicht angelegt.
TEST_F(Schlagimport, UnlesbareZahlImNeuenSchlagWirdNullUndGenannt)
{
    QStringList zeilen = export_(false);
    // Extra cells start at cell 6, so index 11 is cell 17 (P2O5) and index 10 is cell 16 (pH).
    QStringList weitere(12);
    weitere[SpalteP2O5 - 6] = QStringLiteral("2x");
    weitere[SpaltePH - 6] = QStringLiteral("6,5");
    zeilen.append(schlagZeile(QStringLiteral("NEU"), QStringLiteral("Neuland"), QStringLiteral("2,5"), weitere));
    zeilen.append(schlagZeile(QStringLiteral("NEU2"), QStringLiteral("Unendlich"), QStringLiteral("inf")));
    TSchlagImport import(*betrieb);
    const QString meldung = importieren(zeilen, import);
    const auto b = laden();
    // Four stored plots plus Neuland: the "inf" row must not create a plot.
    ASSERT_EQ(b->Schlaege.Count(), 5) << "kein Schlag mit 0,00 ha";
    const TBodenProbe *p = b->BodenProben.GetBodenProbeFuerSchlag(5);
    ASSERT_TRUE(p);
    // A new sample has no stored value, so "2x" is stored as 0 and named, while the readable pH
    // next to it is taken.
    EXPECT_DOUBLE_EQ(p->P2O5(), 0);
    EXPECT_DOUBLE_EQ(p->GetValueExt(QStringLiteral("PHWERT")), 6.5);
    EXPECT_TRUE(meldung.contains(QStringLiteral("Spalte \"P2O5\": \"2x\" ist keine lesbare Zahl, sie wird als 0 gelesen.")))
        << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QStringLiteral("abgewiesen: Fläche \"inf\" ist keine gültige Zahl.")));
}

// Die Vorschau ist der Vertrag: sie zeigt je Zeile die Aktion und genau die Zellen, die sich ändern, mit altem und
// neuem Wert, und speichert nichts.
TEST_F(Schlagimport, VorschauZeigtGenauDieGeaendertenZellen)
{
    QStringList zeilen = export_(false);
    zelleSetzen(zeilen, *betrieb, Nord, SpalteBemerkung, QStringLiteral("Drainage prüfen"));
    zelleSetzen(zeilen, *betrieb, Nord, SpalteN170, QStringLiteral("150"));
    zelleSetzen(zeilen, *betrieb, Nord, SpalteP2O5, QStringLiteral("12,5"));
    // A fifth data row with an unreadable area, so it is rejected and must still appear last in
    // the preview.
    zeilen.append(QStringLiteral("Koppel;;;;Koppel;12,3O"));
    const QString pfad = Pfad(QStringLiteral("s.csv"));
    Schlagexport::Schreiben(pfad, zeilen);
    // The constructor taking a path builds the preview only; nothing is saved, as the checks on
    // the database and on betrieb at the end confirm.
    TSchlagImport import(pfad, *betrieb);
    const int nordZeile = int(zeileMit(zeilen, betrieb->Schlaege.FindeSchlag(Nord)->SchlagIdentifier())) + 1;
    const TImportVorschauZeile *v = vorschauZeile(import, nordZeile);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Aktion, QStringLiteral("abgleichen"));
    // Changes are listed in column order (cells 8, 11, 17) with old text and new cell text; the
    // empty stored remark is an empty old value.
    const std::vector<TVorschauAenderung> erwartet{
        {QStringLiteral("N Zulässig (ind. 170 kg N Grenze)"), QStringLiteral("170"), QStringLiteral("150")},
        {QStringLiteral("Bemerkung max 75 Zeichen"), QString(), QStringLiteral("Drainage prüfen")},
        {QStringLiteral("P2O5"), QStringLiteral("8"), QStringLiteral("12,5")}};
    EXPECT_EQ(v->Aenderungen, erwartet);
    int ohneAenderung = 0;
    for (const TImportVorschauZeile &z : import.Vorschau())
        ohneAenderung += z.Info == QStringLiteral("keine Änderung") ? 1 : 0;
    // The three untouched plots report "keine Änderung"; Nordfeld and the rejected row do not.
    EXPECT_EQ(ohneAenderung, 3);
    // Jede Datenzeile steht in der Vorschau, auch die abgewiesene.
    ASSERT_EQ(import.Vorschau().size(), 5u);
    EXPECT_TRUE(import.Vorschau().back().Abgewiesen);
    EXPECT_EQ(import.Vorschau().back().Info, QStringLiteral("Fläche \"12,3O\" ist keine gültige Zahl."));
    EXPECT_TRUE(import.VorschauText().contains(QStringLiteral("    P2O5: \"8\" -> \"12,5\"")));
    // Nichts gespeichert.
    EXPECT_DOUBLE_EQ(laden()->BodenProben.GetBodenProbeFuerSchlag(Nord)->P2O5(), 8);
    EXPECT_DOUBLE_EQ(betrieb->BodenProben.GetBodenProbeFuerSchlag(Nord)->P2O5(), 8);
}

// Dieselbe Datei zweimal: im selben Import gehört die angefügte Zeile danach zu ihrem Schlag; ein neuer Import
// (etwa ein zweiter Aufruf der Kommandozeile) übergeht einen neuen Schlag mit schon vergebener FLIK oder
// Antragsnummer, außer er wird ausdrücklich gewünscht.
TEST_F(Schlagimport, DoppelterImportFuegtKeinenSchlagNochEinmalAn)
{
    QStringList zeilen = export_(false);
    // A new plot with its own identifier, FLIK and application number 17. nurAntrag keeps number
    // 17 but changes identifier, FLIK and name, so only the number collides.
    QStringList koppel(55);
    koppel[0] = QStringLiteral("DATEI-IDENT");
    koppel[1] = QStringLiteral("DESHLI0123456789");
    koppel[2] = QStringLiteral("17");
    koppel[4] = QStringLiteral("Neue Koppel");
    koppel[5] = QStringLiteral("3,2");
    zeilen.append(koppel.join(u';'));
    QStringList nurAntrag = koppel;
    nurAntrag[0] = QStringLiteral("ANDERER-IDENT");
    nurAntrag[1] = QStringLiteral("DESHLI0000000001");
    nurAntrag[4] = QStringLiteral("Koppel Süd");

    TSchlagImport import(*betrieb);
    EXPECT_TRUE(importieren(zeilen, import).contains(QStringLiteral("angefügt: 1 ")));
    ASSERT_EQ(betrieb->Schlaege.Count(), 5);
    // After saving, the same import attaches the added row to its new plot, so a second
    // ImportAbgleich changes nothing and adds nothing.
    EXPECT_EQ(import.Vorschau().back().Aktion, QStringLiteral("abgleichen"));
    EXPECT_FALSE(import.AendertEtwas());
    EXPECT_TRUE(import.ImportAbgleich(*dm, nullptr).contains(QStringLiteral("angefügt: 0 ")));
    EXPECT_EQ(laden()->Schlaege.Count(), 5);

    zeilen.append(nurAntrag.join(u';'));
    // A fresh import matches the Koppel row by identifier only; "DATEI-IDENT" is not the stored
    // identifier, so the FLIK collision blocks it and the application number blocks nurAntrag.
    TSchlagImport zweiter(*betrieb);
    const QString meldung = importieren(zeilen, zweiter);
    const auto &v = zweiter.Vorschau();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[4].Aktion, QStringLiteral("nicht anfügen"));
    EXPECT_TRUE(v[4].Hervorgehoben);
    EXPECT_EQ(v[4].Hinweise.value(0), QStringLiteral("Die FLIK DESHLI0123456789 gehört schon zum Schlag Neue Koppel."));
    EXPECT_EQ(v[5].Hinweise.value(0), QStringLiteral("Die Antragsnummer 17 gehört schon zum Schlag Neue Koppel."));
    EXPECT_TRUE(meldung.contains(QStringLiteral("angefügt: 0 "))) << meldung.toStdString();
    EXPECT_EQ(laden()->Schlaege.Count(), 5);

    TSchlagImport ausdruecklich(*betrieb);
    // With duplicates explicitly allowed both blocked rows are added: 5 + 2 = 7 plots.
    ausdruecklich.SetDoppelteAnfuegen(true);
    EXPECT_TRUE(importieren(zeilen, ausdruecklich).contains(QStringLiteral("angefügt: 2 ")));
    EXPECT_EQ(laden()->Schlaege.Count(), 7);
}

// Eine endlose Quelle (Gerätedatei ohne Größe) liest kein Import ewig und keiner bis der Speicher ausgeht:
// jeder bricht an seiner Grenze mit einer deutschen Meldung ab, die die Datei nennt.
TEST(ImportGrenzen, EndloseQuelleBrichtMitMeldungAb)
{
    // /dev/zero never ends, so this test requires a system that provides it.
    const QString zero = QStringLiteral("/dev/zero");
    ASSERT_TRUE(QFile::exists(zero));
    struct Fall
    {
        const char *name;
        std::function<void()> lesen;
    };
    const Fall faelle[] = {
        {"Schlagliste", [&] { TSchlagImportDatei::LesenAusDatei(zero); }},
        {"Betriebsdatei", [&] { TBetriebImport::LesenAusDatei(zero); }},
        {"170 kg N", [&] { Tessaro170Import::ZeilenAusDatei(zero); }},
    };
    // Each reader must stop with TFormatFehler saying "zu groß" and naming the file, instead of
    // reading forever or until memory runs out.
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        try {
            f.lesen();
            ADD_FAILURE() << "kein Abbruch";
        } catch (const TFormatFehler &e) {
            EXPECT_TRUE(e.Meldung().contains(QStringLiteral("zu groß"))) << e.Meldung().toStdString();
            EXPECT_TRUE(e.Meldung().contains(zero)) << e.Meldung().toStdString();
        }
    }
    // These two CSV readers report problems in their Fehler text instead of throwing, so the
    // message is checked there.
    for (const QString &fehler : {TMineralDuengerCsv::Lies(zero).Fehler, TDurchschnittsertragCsv::Lies(zero, false).Fehler})
        EXPECT_TRUE(fehler.contains(QStringLiteral("zu groß"))) << fehler.toStdString();
}
