// Befehle für Reportvorlagen: eine Vorlage mit Daten aus JSON als PDF setzen.
#include "cli/befehle.h"
#include "cli/befehlshilfen.h"

#include "config/pfade.h"
#include "reports/lldruck.h"
#include "reports/reportjsondaten.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace {

int vorlagePdf(const QStringList &args, Cli::Ausgabe &aus)
{
    if (args.size() != 3)
        return Cli::falscherAufruf(aus, QStringLiteral("vorlage-pdf erwartet VORLAGE DATEN.json AUSGABE.pdf."));
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        aus.err << QStringLiteral("Zum Setzen von Vorlagen fehlt die grafische Anwendung.\n");
        return 1;
    }
    // Eine Vorlage ohne Ordner, die es hier nicht gibt, wird im Reportordner gesucht.
    QString vorlage = args[0];
    if (!QFileInfo::exists(vorlage) && QFileInfo(vorlage).fileName() == vorlage) {
        TVelmoraPfade::LoadPfade();
        const QString imReportordner = TVelmoraPfade::GetReportDir() + vorlage;
        if (QFileInfo::exists(imReportordner))
            vorlage = imReportordner;
    }
    TLLDruck druck(TSystempfade::UserTmpDir(), QString());
    if (Cli::mitFehlermeldungen(aus, [&] {
            TReportJsonDaten::lies(args[1], druck);
            return 0;
        }) != 0)
        return 1;
    const QString ausgabe = QFileInfo(args[2]).absoluteFilePath();
    druck.SetVorschauDateiName(ausgabe);
    const QString ergebnis = druck.reportDrucken(QFileInfo(vorlage).absoluteFilePath(), false, false, 0, QString(), false);
    if (!ergebnis.isEmpty()) {
        aus.err << ergebnis << u'\n';
        return 1;
    }
    const auto dok = druck.Vorschau(ausgabe);
    aus.out << QStringLiteral("PDF geschrieben: ") << ausgabe << QStringLiteral(" (")
            << (dok ? dok->SeitenAnzahl() : 0) << QStringLiteral(" Seiten)\n");
    return 0;
}

const Cli::Anmeldung a1(QStringLiteral("vorlage-pdf"), QStringLiteral("vorlage-pdf VORLAGE DATEN.json AUSGABE.pdf"),
                        vorlagePdf);

} // namespace
