#!/usr/bin/env bash
# Starts CUPS and adds the virtual receipt printer the end-to-end tests print to: a cups-pdf queue whose jobs
# land as PDF files. Idempotent; needs root (CI runs as root). Prints the folder where the PDFs land.
#   scripts/test-printer.sh [QUEUE]   (default RECEIPT)
set -euo pipefail
queue="${1:-RECEIPT}"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

if [ "$(id -u)" -ne 0 ]; then
  echo "test-printer: needs root to start cupsd and add the queue" >&2
  exit 1
fi
for tool in cupsd lpadmin lpstat pdftotext; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "test-printer: $tool is missing (scripts/setup.sh installs cups, printer-driver-cups-pdf and poppler-utils)" >&2
    exit 1
  fi
done
[ -f "$ppd" ] || { echo "test-printer: $ppd is missing (package printer-driver-cups-pdf)" >&2; exit 1; }

running() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }

# A machine without systemd (a container, CI) has nobody to start the scheduler: start it here.
if ! running; then
  if command -v systemctl >/dev/null 2>&1 && systemctl start cups >/dev/null 2>&1; then
    :
  else
    mkdir -p /run/cups
    cupsd
  fi
  for _ in $(seq 1 100); do
    running && break
    sleep 0.1
  done
  running || { echo "test-printer: cupsd did not start" >&2; exit 1; }
fi

if ! lpstat -p "$queue" >/dev/null 2>&1; then
  lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd" -D "Impressora de recibos (PDF)"
fi
# Poppler's cairo renderer keeps the fonts' Unicode maps on the way to PostScript, so pdftotext reads the PDFs;
# the other renderers turn the text into glyphs without text.
lpadmin -p "$queue" -o pdftops-renderer-default=pdftocairo
cupsenable "$queue"
cupsaccept "$queue"

out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf | head -n1)
echo "${out:-\${HOME\}/PDF}"
