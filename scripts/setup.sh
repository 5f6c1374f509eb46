#!/usr/bin/env bash
# Installs the Debian 12 packages the editor needs to build, run and test.
# Only missing packages are installed; nothing is downloaded outside apt.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl1-mesa-dev
  libzip-dev libssl-dev qtkeychain-qt6-dev libsecret-1-0 libcups2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-translations-l10n
  qt6-pdf-dev qt6-image-formats-plugins
  fonts-dejavu-core fonts-liberation2 locales
  libreoffice-writer-nogui libreoffice-calc-nogui libreofficekit-dev poppler-utils
  cups-daemon cups-client
  desktop-file-utils libxml2-utils shared-mime-info file dpkg-dev appstream
)

# One query for all packages: when nothing is missing, apt is not started at all.
installed=" $(dpkg-query -W -f='${Package}:${Status}\n' "${packages[@]}" 2>/dev/null |
  sed -n 's/:install ok installed$//p' | tr '\n' ' ' || true) "
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests prove that numbers and dates do not follow the user's locale;
# they need a Russian locale to switch to.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  $sudo_cmd localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 || echo "Could not generate ru_RU.UTF-8; locale tests will only switch Qt's locale."
fi
