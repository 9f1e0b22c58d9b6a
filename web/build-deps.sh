#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image, SDL2_ttf with FreeType, SDL2_mixer, SQLite,
# pugixml, zlib, zstd) for WebAssembly with Debian's emscripten, from Debian's own source packages, once: the
# result is cached under ${XDG_CACHE_HOME:-~/.cache}/kelvo-web/<key>, where the key names every source version
# and the recipe's revision and flags. Prints the cached prefix on its last line.
# The source packages come through a private apt configuration made from the machine's own Debian sources (the
# system's configuration is read, never changed).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
recipe_rev=1
# Every object of a threaded WebAssembly module must be built with threads (shared memory, atomics, bulk memory):
# a library built without them does not link into the page.
lib_flags="-pthread"
jobs=${KELVO_WEB_JOBS:-4}
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/kelvo-web
export NODE_PATH=/usr/share/nodejs
sources=(libsdl2 libsdl2-image libsdl2-ttf freetype libsdl2-mixer sqlite3 pugixml zlib libzstd)

# The private apt configuration: the machine's own deb lines as deb-src, with lists and cache of its own.
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/sources.list"
found_source=0
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  case "$f" in
    *.sources) sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")" ;;
    *) sed -nE 's/^deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f" .list)-$RANDOM.list" ;;
  esac
  found_source=1
done
[ "$found_source" = 1 ] || { echo "web: no Debian sources configured on this machine" >&2; exit 1; }
cat >"$apt_dir/apt.conf" <<CONF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
CONF
export APT_CONFIG=$apt_dir/apt.conf
# Refresh the source lists at most once a day (they name the versions the key is made of).
if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null | head -1)" ]; then
  apt-get update -qq >/dev/null
fi

# Versions, newest first, per source package (a mirror may lack the newest; the first that downloads is used).
versions_of() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -ruV; }
# sed reads all of emcc's output (head would close the pipe early, and emcc's broken pipe fails under pipefail).
emcc_version=$(emcc --version | sed -nE '1s/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p')
tarballs=$cache_root/sources
mkdir -p "$tarballs"
key_text="recipe $recipe_rev emscripten $emcc_version flags $lib_flags"
declare -A chosen
for p in "${sources[@]}"; do
  got=
  for v in $(versions_of "$p"); do
    if [ -f "$tarballs/$p/$v/.done" ]; then got=$v; break; fi
    rm -rf "$tarballs/$p/$v" && mkdir -p "$tarballs/$p/$v"
    if (cd "$tarballs/$p/$v" && apt-get source --download-only -qq "$p=$v" >/dev/null 2>&1); then
      touch "$tarballs/$p/$v/.done"; got=$v; break
    fi
    rm -rf "${tarballs:?}/$p/$v"
  done
  [ -n "$got" ] || { echo "web: no source of $p could be fetched" >&2; exit 1; }
  chosen[$p]=$got
  key_text+=" $p $got"
done
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
prefix=$cache_root/$key
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

echo "web: building the libraries for the browser into $prefix (once)" >&2
rm -rf "$prefix"
mkdir -p "$prefix/src"
printf '%s\n' "$key_text" >"$prefix/versions.txt"
log=$prefix/build.log
unpack() { # source package → its unpacked folder (patches applied)
  local p=$1 v=${chosen[$1]} dsc
  dsc=$(ls "$tarballs/$p/$v"/*.dsc)
  (cd "$prefix/src" && dpkg-source --no-check -x "$dsc" "$p" >>"$log" 2>&1)
  echo "$prefix/src/$p"
}
cm() { # emcmake configure, build and install a CMake project: SRC BUILD [ARGS...]
  local src=$1 bld=$2; shift 2
  emcmake cmake -S "$src" -B "$bld" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$lib_flags" -DCMAKE_CXX_FLAGS="$lib_flags" "$@" >>"$log" 2>&1
  cmake --build "$bld" -j "$jobs" >>"$log" 2>&1
  cmake --install "$bld" >>"$log" 2>&1
}
step() { echo "web:   $1" >&2; }
trap 'echo "web: the library build failed; see $log" >&2; tail -30 "$log" >&2' ERR

step zlib
src=$(unpack zlib)
(cd "$src" && CFLAGS="-O3 $lib_flags" emconfigure ./configure --static --prefix="$prefix" >>"$log" 2>&1 && emmake make -j "$jobs" install >>"$log" 2>&1)

step zstd
src=$(unpack libzstd)
cm "$src/build/cmake" "$prefix/b/zstd" -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON \
  -DZSTD_BUILD_TESTS=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF -DZSTD_LEGACY_SUPPORT=OFF

step pugixml
src=$(unpack pugixml)
cm "$src" "$prefix/b/pugixml" -DPUGIXML_BUILD_TESTS=OFF

step sqlite
src=$(unpack sqlite3)
# The single-file source is made on the host (it needs tclsh), then compiled for the browser.
mkdir -p "$prefix/b/sqlite"
(cd "$prefix/b/sqlite" && "$src/configure" >>"$log" 2>&1 && make sqlite3.c >>"$log" 2>&1 &&
  emcc -O2 $lib_flags -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    >>"$log" 2>&1 && emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/")

step SDL2
src=$(unpack libsdl2)
cm "$src" "$prefix/b/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF

step freetype
src=$(unpack freetype)
cm "$src" "$prefix/b/freetype" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix"

step SDL2_ttf
src=$(unpack libsdl2-ttf)
cm "$src" "$prefix/b/sdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

step SDL2_image
src=$(unpack libsdl2-image)
cm "$src" "$prefix/b/sdl2-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF

step SDL2_mixer
src=$(unpack libsdl2-mixer)
cm "$src" "$prefix/b/sdl2-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_CMD=OFF

rm -rf "$prefix/b" "$prefix/src"
touch "$prefix/.complete"
echo "$prefix"
