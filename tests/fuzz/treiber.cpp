// Kleiner Treiber für den normalen Bau ohne libFuzzer: spielt jede Datei der übergebenen Ordner (oder
// einzelne Dateien) genau einmal durch LLVMFuzzerTestOneInput. Ein Absturz, eine Ausnahme oder ein
// abort() im Ziel lässt den Lauf scheitern; ein leerer Korpus auch, damit nichts still ungeprüft bleibt.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    namespace fs = std::filesystem;
    std::vector<fs::path> dateien;
    for (int i = 1; i < argc; ++i) {
        const fs::path p(argv[i]);
        if (fs::is_directory(p)) {
            for (const auto &e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file())
                    dateien.push_back(e.path());
        } else if (fs::is_regular_file(p)) {
            dateien.push_back(p);
        } else {
            std::fprintf(stderr, "Nicht gefunden: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(dateien.begin(), dateien.end());
    if (dateien.empty()) {
        std::fprintf(stderr, "Keine Eingaben gefunden.\n");
        return 2;
    }
    for (const fs::path &p : dateien) {
        std::ifstream f(p, std::ios::binary);
        const std::vector<char> inhalt{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "%s\n", p.c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(inhalt.data()), inhalt.size());
    }
    std::fprintf(stderr, "%zu Eingaben ohne Befund.\n", dateien.size());
    return 0;
}
