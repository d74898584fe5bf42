import { formatCents, formatIssuedAt, paymentRows, receiptPayments, type Receipt } from './receipt';

const escapeHtml = (text: string): string =>
  text.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c] ?? c);

/** The receipt as a self-contained page for a page printer: inline styles only, nothing loaded from outside. */
export function receiptHtml(receipt: Receipt): string {
  const e = escapeHtml;
  const row = (left: string, right: string, style = '') =>
    `<tr style="${style}"><td>${e(left)}</td><td style="text-align:right;white-space:nowrap">${e(right)}</td></tr>`;
  const items = receipt.lines
    .map(
      (line) =>
        row(line.description, formatCents(line.totalCents)) +
        `<tr><td colspan="2" style="color:#333;padding-left:8px">${e(`${line.quantity} x ${formatCents(line.unitPriceCents)}`)}</td></tr>`,
    )
    .join('');
  const payment = paymentRows(receiptPayments(receipt))
    .map(([label, amount]) => row(label, amount))
    .join('');
  const rule = '<hr style="border:0;border-top:1px dashed #000;margin:6px 0">';
  return `<!doctype html><html lang="pt-BR"><head><meta charset="utf-8"><style>
body{margin:0;font:11pt/1.35 'DejaVu Sans Mono',monospace;color:#000}
table{width:100%;border-collapse:collapse}td{padding:1px 0;vertical-align:top}
h1{font-size:15pt;text-align:center;margin:0 0 2px}p{margin:0}.c{text-align:center}
</style></head><body>
<h1>${e(receipt.storeName)}</h1>
${(receipt.storeDetails ?? []).map((d) => `<p class="c">${e(d)}</p>`).join('')}
${rule}
<p>Venda: ${e(receipt.saleNumber ?? 'a confirmar')}</p>
<p>Ref.: ${e(receipt.reference)}</p>
<p>${e(`${receipt.terminal ? `${receipt.terminal} · ` : ''}${formatIssuedAt(receipt.issuedAt)}`)}</p>
${rule}
<table>${items}</table>
${rule}
<table>${row('TOTAL', formatCents(receipt.totalCents), 'font-weight:bold;font-size:14pt')}${payment}</table>
${rule}
${receipt.qrCode ? `<p class="c" style="font-size:8pt;word-break:break-all">${e(receipt.qrCode)}</p>` : ''}
${(receipt.footer ?? []).map((f) => `<p class="c">${e(f)}</p>`).join('')}
</body></html>`;
}
