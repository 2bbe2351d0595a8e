#!/usr/bin/env bash
# setup.sh: Gradescope runs this once, as root, when it builds the
# autograder's image (Ubuntu): it builds kmp-dfa from the source that
# make-zip.sh put in the zip and installs it in /usr/local/bin.
set -euo pipefail
source_dir=${AUTOGRADER_ROOT:-/autograder}/source
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends cmake g++ make
cmake -S "$source_dir/kmp-dfa" -B /tmp/kmp-dfa-build -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release
cmake --build /tmp/kmp-dfa-build -j "$(nproc)"
cmake --install /tmp/kmp-dfa-build --prefix /usr/local
