import { describe, expect, test, vi } from 'vitest';

import { simulatedCardOutcome } from './cardTerminal';
import { till } from './tillFixture';

describe('entries on the input line', () => {
  test('a burst of scans and typed codes is counted line by line, each Enter on its own', () => {
    const { session, lines, message } = till();
    for (const entry of ['7891000100103', '1001', '3*1001', ' 3001 ', '1002']) session.enter(entry);
    expect(lines()).toEqual([
      ['1001', 5, 500],
      // The combo's R$ 0,60 shared by regular price: 35,29 → 35 and 24,71 → 25 (the larger remainder).
      ['3001', 1, 465],
      ['1002', 1, 325],
    ]);
    expect(session.getState().entries).toBe(5);
    expect(session.getState().priced).toMatchObject({ grossCents: 1350, discountCents: 60, totalCents: 1290 });
    expect(message()).toBe('1 × Pão de queijo');
  });

  test.each([
    ['7890000000000', 'Produto não encontrado: 7890000000000'],
    ['9999', 'Produto inativo: Pão velho'],
    ['abc def', 'Código inválido: abc def'],
    ['0*1001', 'Código inválido: 0*1001'],
  ])('%s is refused with "%s" and adds nothing', (entry, text) => {
    const { session, lines, message } = till();
    session.enter(entry);
    expect(message()).toBe(text);
    expect(session.getState().message?.tone).toBe('error');
    expect(lines()).toEqual([]);
  });

  test('F2 sets the quantity of the next product only', () => {
    const { session, lines } = till();
    session.askQuantity();
    session.enter('4');
    expect(session.getState().pendingQuantity).toBe(4);
    session.enter('1001');
    session.enter('1001');
    expect(lines()).toEqual([['1001', 5, 500]]);
  });

  test('a weighed product asks its weight in kg and prices the grams', () => {
    const { session, lines, message } = till();
    session.enter('5001');
    expect(session.getState().mode).toMatchObject({ kind: 'peso', product: { code: '5001' } });
    session.enter('0,35x');
    expect(message()).toMatch(/^Peso inválido/);
    session.enter('0,350');
    // 49,90/kg × 0,350 kg = 17,465 → 17,47 (half up)
    expect(lines()).toEqual([['5001', 350, 1747]]);
    expect(session.getState().mode.kind).toBe('venda');
    session.enter('3*5001');
    expect(message()).toBe('Queijo minas é vendido por peso: informe o peso em kg');
    expect(lines()).toEqual([['5001', 350, 1747]]);
  });

  test('the busy probe answers while a sale holds items', () => {
    const { session } = till();
    expect(session.busyReason()).toBeNull();
    session.enter('1001');
    expect(session.busyReason()).toBe('venda em andamento');
  });
});

describe('payment', () => {
  test('cash and Pix split the total; cash beyond it is change; the sale is recorded once covered', async () => {
    const { session, recorded, message } = till();
    session.enter('3*1001');
    session.enter('3001');
    session.payment();
    session.enter('4,00');
    expect(session.getState().settlement).toMatchObject({ remainingCents: 400, covered: false });
    session.finish();
    expect(message()).toBe('Valor recebido menor que o total: faltam R$ 4,00');
    session.choosePayment('pix');
    session.enter('');
    expect(session.getState().mode).toEqual({ kind: 'pix', amountCents: 400 });
    session.enter('');
    await vi.waitFor(() => expect(recorded).toHaveLength(1));
    expect(recorded[0]!.payments).toEqual([
      { method: 'dinheiro', amountCents: 400 },
      { method: 'pix', amountCents: 400 },
    ]);
    expect(session.getState()).toMatchObject({ items: [], payments: [], lastSale: { reference: 'C01-000001', totalCents: 800 } });

    session.enter('3001');
    session.payment();
    session.enter('20');
    await vi.waitFor(() => expect(recorded).toHaveLength(2));
    expect(recorded[1]!.settlement).toMatchObject({ changeCents: 1500, covered: true });
    expect(message()).toBe('Venda C01-000002 registrada. Troco R$ 15,00');
  });

  test('card waits for the terminal and never takes more than what remains', async () => {
    let approve: (value: { approved: boolean }) => void = () => undefined;
    const { session, recorded, message } = till({ cardTerminal: () => new Promise((resolve) => (approve = resolve)) });
    session.enter('3001');
    session.payment();
    session.choosePayment('cartao');
    session.enter('6,00');
    expect(message()).toBe('Cartão não pode passar do que falta (R$ 5,00)');
    session.enter('');
    expect(session.getState().mode).toEqual({ kind: 'cartao', amountCents: 500 });
    expect(message()).toBe('Aguardando maquininha…');
    approve({ approved: true });
    await vi.waitFor(() => expect(recorded).toHaveLength(1));
    expect(recorded[0]!.payments).toEqual([{ method: 'cartao', amountCents: 500 }]);
  });

  test('a declined card records nothing for that attempt; the sale stays in the payment and ends in cash', async () => {
    const { session, recorded, message } = till({ cardTerminal: async (amountCents) => simulatedCardOutcome(amountCents) });
    session.enter('3001');
    session.payment();
    session.choosePayment('cartao');
    session.enter('0,66');
    await vi.waitFor(() => expect(message()).toBe('Cartão recusado: saldo insuficiente. Tente de novo ou escolha outra forma de pagamento'));
    expect(session.getState()).toMatchObject({ mode: { kind: 'pagamento', method: 'cartao' }, payments: [], settlement: null });
    session.choosePayment('dinheiro');
    session.enter('');
    await vi.waitFor(() => expect(recorded).toHaveLength(1));
    expect(recorded[0]!.payments).toEqual([{ method: 'dinheiro', amountCents: 500 }]);
  });

  test('the simulated terminal declines only centavos 66', () => {
    expect([1066, 66, 1065, 1000, 16600].map((cents) => simulatedCardOutcome(cents).approved)).toEqual([false, false, true, true, true]);
  });

    test('a sale the terminal could not record stays on screen, whole', async () => {
    const { session, lines, message } = till({ recordSale: () => Promise.reject(new Error('disco cheio')) });
    session.enter('1001');
    session.payment();
    session.enter('');
    await vi.waitFor(() => expect(message()).toBe('Venda não registrada: disco cheio'));
    expect(lines()).toEqual([['1001', 1, 100]]);
    expect(session.getState().payments).toHaveLength(1);
    expect(session.busyReason()).toBe('venda em andamento');
  });
});

describe('cancelling', () => {
  test('a cheap line before any payment goes at once; after a payment it needs the supervisor', async () => {
    const { session, lines, message } = till();
    session.enter('1001');
    session.enter('3001');
    session.cancelItem();
    session.enter('1');
    expect(lines()).toEqual([['3001', 1, 500]]);
    expect(message()).toBe('Item cancelado: Pão francês');

    session.enter('1002');
    session.payment();
    session.enter('1,00');
    session.cancelItem();
    session.enter('2');
    expect(session.getState().mode).toMatchObject({ kind: 'supervisor', reason: 'há pagamento lançado nesta venda' });
    session.enter('1234');
    await vi.waitFor(() => expect(message()).toBe('Código de supervisor inválido'));
    expect(lines()).toHaveLength(2);
    session.enter('9090');
    await vi.waitFor(() => expect(lines()).toEqual([['3001', 1, 500]]));
    expect(message()).toBe('Item cancelado: Pão de queijo · autorizado por Ana Souza');
    expect(session.getState().supervisorId).toBe('op-ana');
  });

  test('a line above the limit and the whole sale above it need the supervisor; Esc gives up', () => {
    const { session, lines } = till();
    session.enter('9001');
    session.cancelItem();
    session.enter('1');
    expect(session.getState().mode).toMatchObject({ kind: 'supervisor', reason: 'valor acima de R$ 50,00' });
    session.back();
    expect(session.getState().mode.kind).toBe('venda');
    session.cancelSale();
    session.enter('');
    expect(session.getState().mode).toMatchObject({ kind: 'supervisor', action: { kind: 'venda' } });
    expect(lines()).toEqual([['9001', 1, 6500]]);
  });
});
