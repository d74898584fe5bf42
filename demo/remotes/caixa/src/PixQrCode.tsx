import { encode } from 'uqr';
import { useMemo } from 'react';

/** One SVG path of the dark modules, row runs merged: a QR code scanners read at any zoom. */
export function qrPath(text: string): { size: number; d: string } {
  const qr = encode(text, { ecc: 'M', border: 2 });
  const runs: string[] = [];
  qr.data.forEach((row, y) => {
    let x = 0;
    while (x < row.length) {
      if (!row[x]) {
        x += 1;
        continue;
      }
      const start = x;
      while (x < row.length && row[x]) x += 1;
      runs.push(`M${start} ${y}h${x - start}v1h${start - x}z`);
    }
  });
  return { size: qr.size, d: runs.join('') };
}

/** The static Pix QR code of `payload`, with the payload itself for a terminal whose customer types it. */
export function PixQrCode({ payload, sizePx = 220 }: { payload: string; sizePx?: number }) {
  const { size, d } = useMemo(() => qrPath(payload), [payload]);
  return (
    <svg
      data-testid="caixa-pix-qr"
      data-payload={payload}
      role="img"
      aria-label="QR code Pix"
      width={sizePx}
      height={sizePx}
      viewBox={`0 0 ${size} ${size}`}
      shapeRendering="crispEdges"
      style={{ background: '#fff', borderRadius: 8, display: 'block' }}
    >
      <path d={d} fill="#000" />
    </svg>
  );
}
