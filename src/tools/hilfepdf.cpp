// Baut beim Übersetzen die Hilfedokumente: eine Markdown-Quelle aus docs/hilfe wird zu einem PDF im
// Konfigurationsordner des Programms (Aufruf: kamvero-hilfepdf QUELLE.md ZIEL.pdf).
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

namespace {

int fehler(const QString &text)
{
    QTextStream(stderr) << text << u'\n';
    return 1;
}

// Titel des Dokuments: die erste Überschrift der Quelle, sonst der Dateiname.
QString titel(const QString &markdown, const QString &ersatz)
{
    for (const QString &zeile : markdown.split(u'\n')) {
        if (zeile.startsWith(QStringLiteral("# ")))
            return zeile.mid(2).trimmed();
    }
    return ersatz;
}

} // namespace

int main(int argc, char *argv[])
{
    // Ohne Bildschirm bauen (Build-Rechner, CI).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return fehler(QStringLiteral("Aufruf: kamvero-hilfepdf QUELLE.md ZIEL.pdf"));
    const QString quelle = args[1];
    const QString ziel = args[2];

    QFile eingabe(quelle);
    if (!eingabe.open(QIODevice::ReadOnly))
        return fehler(QStringLiteral("Die Hilfequelle \"%1\" kann nicht gelesen werden.").arg(quelle));
    const QString markdown = QString::fromUtf8(eingabe.readAll());

    QTextDocument dokument;
    QFont schrift(QStringLiteral("DejaVu Sans"));
    schrift.setPointSizeF(10.5);
    dokument.setDefaultFont(schrift);
    dokument.setMarkdown(markdown);

    QSaveFile ausgabe(ziel);
    if (!ausgabe.open(QIODevice::WriteOnly))
        return fehler(QStringLiteral("Das Hilfedokument \"%1\" kann nicht geschrieben werden.").arg(ziel));
    {
        QPdfWriter pdf(&ausgabe);
        pdf.setTitle(titel(markdown, QFileInfo(quelle).completeBaseName()));
        pdf.setCreator(QStringLiteral("Kamvero"));
        // Die Ränder (2 cm) setzt QTextDocument::print selbst.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
        pdf.setResolution(96);
        dokument.print(&pdf);
    }
    if (!ausgabe.commit())
        return fehler(QStringLiteral("Das Hilfedokument \"%1\" kann nicht geschrieben werden.").arg(ziel));
    return 0;
}
