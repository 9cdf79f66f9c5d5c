#!/usr/bin/env bash
# Baut das ganze Projekt mit AddressSanitizer und UndefinedBehaviorSanitizer (gcc) nach build-asan/ und führt
# die ganze Testsuite aus. Nicht Teil der CI: der Bau ist schwer, deshalb mit niedriger Priorität und zwei
# Jobs. Weitere Argumente gehen an ctest (etwa -R test_core).
#
# Die Firebird-Bibliothek, Qt und fontconfig sind nicht instrumentiert; was sie beim Beenden an Speicher
# halten, unterdrückt scripts/asan-lsan.supp (nur Stapel, die ganz in diesen Bibliotheken liegen).
set -euo pipefail
cd "$(dirname "$0")/.."

BAU=build-asan
SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$BAU/build.ninja" ]; then
    cmake -S . -B "$BAU" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAMVERO_BENCH=OFF \
        -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" \
        -DCMAKE_EXE_LINKER_FLAGS="$SAN" -DCMAKE_SHARED_LINKER_FLAGS="$SAN"
fi
nice -n 10 cmake --build "$BAU" --parallel 2

export QT_QPA_PLATFORM=offscreen
# intercept_tls_get_addr=0: die Laufzeit von gcc 12 hält einen dynamischen TLS-Block manchmal für einen mit
# dem Kopf von glibc 2.19 (je nach Lage des Blocks im Speicher) und liest daraus einen falschen Bereich; der
# Leck-Suchlauf am Prozessende stürzt dann ab ("Tracer caught signal 11"), meist in kamvero-cli nach dem
# Laden der Firebird-Engine. Ohne diese Verfolgung bleiben die dynamischen TLS-Blöcke bloß aus der Wurzelmenge.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:detect_odr_violation=0:intercept_tls_get_addr=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/asan-lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
nice -n 10 ctest --test-dir "$BAU" --output-on-failure -j2 --timeout 1800 "$@"
