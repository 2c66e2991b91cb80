#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, then builds the example C host against that
# prefix twice, with pkg-config and with find_package, and runs each build to status 0.
#   run_install_test.sh <build dir> <source dir>
set -eu
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in include/vuk/host/vuk_host.h include/vuk/include/vuk_types.h; do
  test -f "$prefix/$f" || { echo "missing $f"; exit 1; }
done
ls "$prefix"/lib*/libvuk.so "$prefix"/lib*/libvuk.a >/dev/null
pcdir=$(dirname "$(find "$prefix" -name vuk.pc | head -n 1)")
libdir=$(dirname "$(find "$prefix" -name libvuk.so | head -n 1)")
sources="$src/examples/c_host/plant_host.c $src/examples/c_host/plant.c"

echo "== pkg-config"
export PKG_CONFIG_PATH=$pcdir
cc -std=c11 -Wall -Wextra -pedantic -Werror $(pkg-config --cflags vuk) -I"$src/examples/c_host" \
  $sources -o "$work/host_pkgconfig" $(pkg-config --libs vuk) -lm
mkdir -p "$work/run1"
LD_LIBRARY_PATH=$libdir "$work/host_pkgconfig" "$work/run1"

echo "== pkg-config, static"
cc -std=c11 -Wall -Wextra -pedantic -Werror $(pkg-config --cflags vuk) -I"$src/examples/c_host" \
  $sources -o "$work/host_static" "$libdir/libvuk.a" $(pkg-config --static --libs-only-l vuk | sed 's/-lvuk//') -lm
mkdir -p "$work/run2"
"$work/host_static" "$work/run2"

echo "== find_package"
cmake -S "$src/tests/install/consumer" -B "$work/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DVUK_EXAMPLE_DIR="$src/examples/c_host" >/dev/null
cmake --build "$work/consumer" >/dev/null
mkdir -p "$work/run3"
"$work/consumer/plant_host" "$work/run3"
