#include "ui/exchange/importvorschau.h"

#include <QHeaderView>

TImportVorschau::TImportVorschau(QWidget *parent) : QTableWidget(0, 8, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Aktion"), QStringLiteral("Zeile"), QStringLiteral("Schlag (Datei)"),
                               QStringLiteral("FLIK"), QStringLiteral("Fläche"), QStringLiteral("Schlag (Programm)"),
                               QStringLiteral("Info"), QStringLiteral("Änderungen (alt → neu) und Hinweise")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setStretchLastSection(true);
}

void TImportVorschau::Fuellen(const std::vector<TImportVorschauZeile> &zeilen)
{
    setRowCount(int(zeilen.size()));
    for (size_t i = 0; i < zeilen.size(); ++i) {
        const TImportVorschauZeile &v = zeilen[i];
        QStringList details;
        for (const TVorschauAenderung &a : v.Aenderungen)
            details.append(QStringLiteral("%1: %2 → %3").arg(a.Spalte, a.Alt.isEmpty() ? QStringLiteral("(leer)") : a.Alt,
                                                               a.Neu.isEmpty() ? QStringLiteral("(leer)") : a.Neu));
        details += v.Hinweise;
        const QStringList zellen{v.Aktion, QString::number(v.Zeile), v.Name, v.FLIK, v.Flaeche, v.Ziel, v.Info,
                                 details.join(u'\n')};
        for (int s = 0; s < zellen.size(); ++s) {
            auto *item = new QTableWidgetItem(zellen[s]);
            // Hervorgehoben: ein Schlag, auf den mehrere Zeilen passen, eine schon vergebene FLIK oder
            // Antragsnummer und abgewiesene Zeilen.
            if (v.Hervorgehoben)
                item->setBackground(QColor(255, 220, 160));
            else if (v.Abgewiesen)
                item->setBackground(QColor(235, 235, 235));
            setItem(int(i), s, item);
        }
    }
    resizeRowsToContents();
}
