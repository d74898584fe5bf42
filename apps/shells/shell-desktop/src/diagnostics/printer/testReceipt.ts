import type { Receipt } from '@mfe/desktop';

/** The receipt support prints to check a printer: accents, columns, a QR code and a barcode. */
export function testReceipt(now = new Date()): Receipt {
  return {
    storeName: 'Teste de impressão',
    storeDetails: ['Acentuação: ção ã õ é ê í ó ú à ç'],
    terminal: 'Diagnóstico',
    lines: [
      { description: 'Linha de teste', quantity: 1, unitPriceCents: 100, totalCents: 100 },
      { description: 'Descrição bem comprida que quebra a coluna', quantity: 2, unitPriceCents: 250, totalCents: 500 },
    ],
    totalCents: 600,
    payment: { method: 'cartao' },
    reference: 'TESTE',
    saleNumber: null,
    issuedAt: now,
    qrCode: 'TESTE DE IMPRESSAO',
    barcode: 'TESTE',
    footer: ['Se este texto saiu legível, a impressora está pronta.'],
  };
}
