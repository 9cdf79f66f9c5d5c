#include "ui/forms/fmnitratgebiet.h"

#include "core/zahltext.h"
#include "planning/betriebsneuberechnung.h"
#include "ui/widgets/meldung.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

TFmNitratgebiet::TFmNitratgebiet(QWidget *parent, TBetrieb &betrieb, TDM &dm, const QString &datei, int epsg)
    : QDialog(parent)
    , m_betrieb(betrieb)
    , m_dm(dm)
    , m_gebiet(betrieb, datei, epsg)
    , m_schwelle(new QDoubleSpinBox(this))
    , m_tabelle(new QTableWidget(this))
    , m_info(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Nitratgebiet"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Gebietskulisse: %1 (%2 Flächen)").arg(datei).arg(m_gebiet.GebietsFlaechen()), this));
    auto *zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("N-Kulisse vorschlagen ab Fläche im Gebiet (ha):"), this));
    m_schwelle->setDecimals(2);
    m_schwelle->setRange(0, 1000);
    m_schwelle->setSingleStep(0.1);
    m_schwelle->setValue(TNitratgebiet::StandardSchwelleHa);
    connect(m_schwelle, &QDoubleSpinBox::valueChanged, this, [this](double ha) {
        m_gebiet.SetSchwelle(ha);
        aufbauen();
    });
    zeile->addWidget(m_schwelle);
    zeile->addStretch(1);
    layout->addLayout(zeile);
    m_tabelle->setColumnCount(6);
    m_tabelle->setHorizontalHeaderLabels({QStringLiteral("Schlag"), QStringLiteral("Fläche (ha)"), QStringLiteral("im Gebiet (ha)"),
                                          QStringLiteral("Anteil"), QStringLiteral("bisher N-Kulisse"),
                                          QStringLiteral("N-Kulisse setzen")});
    m_tabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabelle->verticalHeader()->hide();
    m_tabelle->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_tabelle, 1);
    layout->addWidget(m_info);
    auto *knoepfe = new QDialogButtonBox(this);
    knoepfe->addButton(QStringLiteral("&Übernehmen"), QDialogButtonBox::AcceptRole);
    knoepfe->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] {
        if (Meldung::Versuche([this] { Uebernehmen(); }))
            accept();
    });
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(knoepfe);
    resize(760, 520);
    aufbauen();
}

void TFmNitratgebiet::aufbauen()
{
    const std::vector<TNitratAnteil> &a = m_gebiet.Anteile();
    m_tabelle->setRowCount(int(a.size()));
    for (int r = 0; r < int(a.size()); ++r) {
        const TNitratAnteil &n = a[size_t(r)];
        const QString werte[5] = {n.Name, Zahltext::format(u"%.2f", n.FlaecheHa), Zahltext::format(u"%.2f", n.ImGebietHa),
                                  Zahltext::format(u"%.1f", 100.0 * n.Anteil()) + QStringLiteral(" %"),
                                  n.Bisher ? QStringLiteral("ja") : QStringLiteral("nein")};
        for (int c = 0; c < 5; ++c)
            m_tabelle->setItem(r, c, new QTableWidgetItem(werte[c]));
        auto *wahl = new QTableWidgetItem;
        // Schläge, die schon in der Kulisse liegen, bleiben es; angeboten wird nur das Setzen.
        wahl->setFlags(n.Bisher ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
        wahl->setCheckState(n.Vorschlag || n.Bisher ? Qt::Checked : Qt::Unchecked);
        m_tabelle->setItem(r, 5, wahl);
    }
    m_tabelle->resizeColumnsToContents();
    QString info = QStringLiteral("%1 Schläge neu in der N-Kulisse vorgeschlagen.").arg(m_gebiet.AnzahlNeu());
    if (!m_gebiet.OhneGrenze().isEmpty())
        info += QStringLiteral(" Ohne Feldgrenze: ") + m_gebiet.OhneGrenze().join(QStringLiteral(", "));
    m_info->setText(info);
    m_info->setWordWrap(true);
}

std::vector<TNitratAnteil> TFmNitratgebiet::Gewaehlt() const
{
    std::vector<TNitratAnteil> r = m_gebiet.Anteile();
    for (int i = 0; i < int(r.size()); ++i)
        if (const QTableWidgetItem *w = m_tabelle->item(i, 5))
            r[size_t(i)].Vorschlag = w->checkState() == Qt::Checked && !r[size_t(i)].Bisher;
    return r;
}

QString TFmNitratgebiet::Uebernehmen()
{
    TBetriebsNeuberechnung berechnung;
    m_meldung = TNitratgebiet::Uebernehmen(m_dm, m_betrieb, Gewaehlt(), &berechnung);
    return m_meldung;
}
