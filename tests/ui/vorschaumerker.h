#pragma once

// Druckoberfläche für Tests: merkt sich die gezeigten Vorschauen und die geöffneten Designer statt Fenster
// zu öffnen.
#include "reports/druckoberflaeche.h"

#include <memory>
#include <vector>

class TVorschauMerker : public TDruckOberflaeche
{
public:
    QString ReportdateiWaehlen(const QString &, const QString &) override { return {}; }
    bool OptionenZeigen(const QString &) override { return true; }
    void FortschrittBeginnen(const QString &) override {}
    bool Fortschritt(const QString &, int) override { return true; }
    void FortschrittBeenden() override {}
    void VorschauZeigen(std::shared_ptr<const TReportDokument> dokument, const QString &) override
    {
        gezeigt.push_back(std::move(dokument));
    }
    bool Drucken(const TReportDokument &) override { return true; }
    void Designen(TReportEngine &, const QString &datei, bool) override { designt.push_back(datei); }

    std::vector<std::shared_ptr<const TReportDokument>> gezeigt;
    QStringList designt;
};
