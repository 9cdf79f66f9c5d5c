// Messung: ein Tabellenbericht über 2.000 Schläge als PDF, (a) über den Reportweg des Programms (Treiber,
// Vorlage "Auswertung.lst", Satz, PDF) und (b) dieselben Zellentexte mit denselben Seitenumbrüchen direkt mit
// QPainter in einen QPdfWriter gezeichnet – die untere Grenze. Ziel: (a) höchstens dreimal (b).
// Aufruf: [VORLAGE=datei.lst] [AUSGABE=ordner] bericht_bench [SCHLAEGE] [WIEDERHOLUNGEN]   (Vorgabe 2000 und 3)
// AUSGABE behält die beiden PDF-Dateien (a.pdf, b.pdf) zum Ansehen.
#include "config/pfade.h"
#include "reports/lldruck.h"
#include "reports/reportfehler.h"
#include "reports/reporttabelle.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One static stream on stdout serves all output; Qt::endl flushes it.
QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

// Column indices 0 to 6 used by SetWert here and by Text and Wert in direkt follow the order of
// SpalteHinzufuegen; every value is derived from i.
std::unique_ptr<TReportTabelle> schlaege(int anzahl)
{
    auto t = std::make_unique<TReportTabelle>();
    t->SpalteHinzufuegen(QStringLiteral("SCHLAG_ID"), TReportSpaltenTyp::Ganzzahl);
    t->SpalteHinzufuegen(QStringLiteral("SCHLAG_NR"), TReportSpaltenTyp::Text, 75);
    t->SpalteHinzufuegen(QStringLiteral("SCHLAGNAME"), TReportSpaltenTyp::Text, 75);
    t->SpalteHinzufuegen(QStringLiteral("FLAECHE"), TReportSpaltenTyp::Gleitkomma);
    t->SpalteHinzufuegen(QStringLiteral("WSG"), TReportSpaltenTyp::Ganzzahl);
    t->SpalteHinzufuegen(QStringLiteral("N_ROT"), TReportSpaltenTyp::Ganzzahl);
    t->SpalteHinzufuegen(QStringLiteral("BEMERKUNG"), TReportSpaltenTyp::Text, 75);
    for (int i = 0; i < anzahl; ++i) {
        const int z = t->ZeileAnfuegen();
        t->SetWert(z, 0, i + 1);
        t->SetWert(z, 1, QString::number(i + 1));
        t->SetWert(z, 2, QStringLiteral("Schlag am Feldweg %1").arg(i + 1));
        // Area cycles from 0.5 to 12.98; row i = 100 gives 0.5 + 3 * 0.13 = 0.89.
        t->SetWert(z, 3, 0.5 + (i % 97) * 0.13);
        t->SetWert(z, 4, i % 7 == 0 ? 1 : 0);
        t->SetWert(z, 5, i % 5 == 0 ? 1 : 0);
        t->SetWert(z, 6, i % 11 == 0 ? QStringLiteral("Drainage") : QString());
    }
    return t;
}

// (b): dieselben Zellen je Seite, Kopf- und Fußzeile, Tabellenkopf, Linien – ohne Layoutrechnung.
void direkt(const TReportTabelle &t, int seiten, const QString &datei)
{
    QPdfWriter pdf(datei);
    // At 1200 dpi all coordinates below are device pixels of 1/1200 inch, including the offsets
    // 260, 200, 30 and 60.
    pdf.setResolution(1200);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 12, 15, 12),
                                  QPageLayout::Millimeter));
    QPainter p(&pdf);
    QFont f(QStringLiteral("DejaVu Sans"), 9);
    p.setFont(f);
    const QRect r = pdf.pageLayout().paintRectPixels(pdf.resolution());
    const int breite = r.width();
    // Rounds up, so no row is lost: 2,000 rows on 3 pages give 667 rows per page, and the last
    // page holds 666.
    const int zeilenJeSeite = (t.ZeilenAnzahl() + seiten - 1) / seiten;
    // Reserves 3 * 260 pixels for title and footer and splits the rest among the data rows plus
    // the column header row.
    const int hoehe = (r.height() - 3 * 260) / (zeilenJeSeite + 1);
    // The six shares add up to 1.0 and cover table columns 1 to 6; column 0 (SCHLAG_ID) is not
    // drawn.
    const std::vector<double> anteile = {0.08, 0.32, 0.12, 0.14, 0.1, 0.24};
    const QStringList kopf = {QStringLiteral("Nr."), QStringLiteral("Schlag"), QStringLiteral("Fläche (ha)"),
                              QStringLiteral("Wasserschutzgebiet"), QStringLiteral("N-Kulisse"), QStringLiteral("Bemerkung")};
    // Draws framed cells from left to right; the int cast of each width can leave the row a few
    // pixels short of breite. Text is inset 30 pixels on each side, and only the area column is
    // right-aligned.
    auto zeile = [&](int y, const QStringList &zellen) {
        int x = 0;
        for (size_t i = 0; i < anteile.size(); ++i) {
            const int w = int(breite * anteile[i]);
            p.drawRect(x, y, w, hoehe);
            p.drawText(QRect(x + 30, y, w - 60, hoehe), (i == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                       zellen.value(int(i)));
            x += w;
        }
    };
    int z = 0;
    for (int s = 0; s < seiten; ++s) {
        // A new page is started only between pages, so no blank page follows the last one.
        if (s > 0)
            pdf.newPage();
        p.drawText(QRect(0, 0, breite, 200), Qt::AlignLeft, QStringLiteral("Schlagliste – Beispielbetrieb (276000000001)"));
        p.drawText(QRect(0, r.height() - 200, breite, 200), Qt::AlignRight,
                   QStringLiteral("Seite %1 von %2").arg(s + 1).arg(seiten));
        int y = 260;
        zeile(y, kopf);
        // z runs on across pages, and the check against ZeilenAnzahl stops the last, shorter page.
        for (int k = 0; k < zeilenJeSeite && z < t.ZeilenAnzahl(); ++k, ++z) {
            y += hoehe;
            zeile(y, {t.Text(z, 1), t.Text(z, 2), t.Text(z, 3), t.Wert(z, 4).toInt() ? QStringLiteral("ja") : QString(),
                      t.Wert(z, 5).toInt() ? QStringLiteral("ja") : QString(), t.Text(z, 6)});
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // An existing QT_QPA_PLATFORM is kept, otherwise offscreen is set; this must happen before
    // QGuiApplication picks the platform.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Non-numeric or smaller arguments are raised to 1 by std::max, since atoi gives 0 for them.
    const int anzahl = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int wiederholungen = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir tmp;
    // Offers path() and filePath() like QTemporaryDir but points at AUSGABE when set; tmp is still
    // created and is removed at exit.
    struct { QString pfad; QString path() const { return pfad; } QString filePath(const QString &n) const { return pfad + u'/' + n; } } dir{
        qEnvironmentVariableIsSet("AUSGABE") ? qEnvironmentVariable("AUSGABE") : tmp.path()};
    TVelmoraPfade::LoadPfade();
    // VORLAGE=<Datei> misst eine andere Vorlage über derselben Tabelle SCHLAEGE.
    const QString vorlage = qEnvironmentVariableIsSet("VORLAGE")
                                ? qEnvironmentVariable("VORLAGE")
                                : TVelmoraPfade::GetReportDir() + QStringLiteral("Auswertung.lst");
    if (!QFileInfo::exists(vorlage)) {
        aus() << "Vorlage fehlt: " << vorlage << Qt::endl;
        return 1;
    }

    std::vector<qint64> zeitenA, zeitenB;
    int seiten = 0;
    for (int w = 0; w < wiederholungen; ++w) {
        // A fresh TLLDruck for each repetition; variables and table are set before the timer
        // starts, so (a) times only reportDrucken.
        TLLDruck druck(dir.path(), dir.path());
        druck.Variablen.Set(QStringLiteral("BetName"), QStringLiteral("Beispielbetrieb"));
        druck.Variablen.Set(QStringLiteral("BetNr"), QStringLiteral("276000000001"));
        druck.Variablen.Set(QStringLiteral("DüngejahrVon"), QStringLiteral("01.01.2026"));
        druck.TabelleAnlegen(QStringLiteral("SCHLAEGE"), schlaege(anzahl));
        druck.SetVorschauDateiName(QStringLiteral("a.pdf"));
        QElapsedTimer uhr;
        uhr.start();
        const QString fehler = druck.reportDrucken(vorlage, false, false, 0, QString(), false);
        const qint64 a = uhr.elapsed();
        if (!fehler.isEmpty()) {
            aus() << fehler << Qt::endl;
            return 1;
        }
        // The page count of (a) is passed to direkt so that (b) uses the same page breaks; the
        // last repetition's count is kept.
        seiten = druck.Vorschau(QStringLiteral("a.pdf"))->SeitenAnzahl();
        if (qEnvironmentVariableIsSet("AUSGABE")) {
            try {
                // The PDF of (a) is written only with AUSGABE, and after its time was taken.
                druck.Vorschau(QStringLiteral("a.pdf"))->SchreibePdf(dir.filePath(QStringLiteral("a.pdf")));
            } catch (const TReportFehler &e) {
                aus() << e.Meldung() << Qt::endl;
                return 1;
            }
        }
        zeitenA.push_back(a);

        // The table is rebuilt outside the timer, so (b) times only drawing and writing b.pdf.
        const auto t = schlaege(anzahl);
        uhr.restart();
        direkt(*t, seiten, dir.filePath(QStringLiteral("b.pdf")));
        const qint64 b = uhr.elapsed();
        zeitenB.push_back(b);
    }
    // Median der Läufe: ein einzelner Ausreißer (anderer Prozess auf der Maschine) verschiebt ihn nicht.
    auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const qint64 a = median(zeitenA), b = median(zeitenB);
    aus() << "Bericht mit " << anzahl << " Schlägen, " << seiten << " Seiten (Median von " << wiederholungen << " Läufen)\n"
          << "  (a) Reportweg (Vorlage, Satz, PDF): " << a << " ms\n"
          << "  (b) QPainter direkt in QPdfWriter:  " << b << " ms\n"
          << "  Verhältnis (a)/(b): " << QString::number(double(a) / std::max<qint64>(1, b), 'f', 2)
          << " (Ziel höchstens 3)" << Qt::endl;
    return 0;
}
