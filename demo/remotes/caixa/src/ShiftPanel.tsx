import { usePlatform } from '@mfe/interface';
import { useState, useSyncExternalStore, type KeyboardEvent } from 'react';

import type { CaixaPalette } from './palette';
import type { ReceiptDesk } from './receiptPrinting';
import { formatMoney, parseMoney } from './rules';
import { expectedByMethod, METHODS, type MovementKind, type Shift } from './shiftBook';
import type { ShiftDesk } from './shiftDesk';
import { closingSlip, formatTime } from './shiftReport';
import { METHOD_LABELS, type PaymentMethod } from './tillSession';

type Notice = { tone: 'ok' | 'error'; text: string } | null;

const failureText = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** A money field whose Enter submits. */
function MoneyField({ testID, label, onEnter, palette, autoFocus = false, value, onChange }: { testID: string; label: string; onEnter: () => void; palette: CaixaPalette; autoFocus?: boolean; value: string; onChange: (text: string) => void }) {
  const { View, Text } = usePlatform();
  return (
    <View style={{ display: 'flex', flexDirection: 'column', gap: 4, flex: 1, minWidth: 120 }}>
      <Text style={{ fontSize: 12, color: palette.muted, fontWeight: 600 }}>{label}</Text>
      <input
        data-testid={testID}
        aria-label={label}
        inputMode="decimal"
        autoComplete="off"
        autoFocus={autoFocus}
        placeholder="0,00"
        value={value}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={(event: KeyboardEvent<HTMLInputElement>) => {
          if (event.key !== 'Enter') return;
          event.preventDefault();
          onEnter();
        }}
        style={{ padding: '10px 12px', fontSize: 18, borderRadius: 8, border: `1px solid ${palette.border}`, fontVariantNumeric: 'tabular-nums', background: palette.surface, color: palette.text }}
      />
    </View>
  );
}

/**
 * The shift: open with the float; "sangria" and "suprimento"; the shift's sales with reprint; closing with the
 * counted money per method against what was expected, printed. Closing needs the manager's permission.
 */
export function ShiftPanel({ desk, receipts, operatorId, canClose, palette, terminal, onClose }: { desk: ShiftDesk; receipts: ReceiptDesk; operatorId: string | null; canClose: boolean; palette: CaixaPalette; terminal: string; onClose?: () => void }) {
  const { View, Text, Button, ScrollView } = usePlatform();
  const state = useSyncExternalStore(desk.subscribe, desk.getState);
  const [amount, setAmount] = useState('');
  const [counted, setCounted] = useState<Record<PaymentMethod, string>>({ dinheiro: '', cartao: '', pix: '' });
  const [notice, setNotice] = useState<Notice>(null);
  const [busy, setBusy] = useState(false);

  const run = async (work: () => Promise<string>) => {
    if (busy) return;
    setBusy(true);
    try {
      setNotice({ tone: 'ok', text: await work() });
    } catch (error) {
      setNotice({ tone: 'error', text: failureText(error) });
    } finally {
      setBusy(false);
    }
  };
  const money = (text: string) => {
    const cents = parseMoney(text.trim() === '' ? '0' : text);
    if (cents === null) throw new Error(`Valor inválido: ${text.slice(0, 20)}`);
    return cents;
  };

  const card = { display: 'flex', flexDirection: 'column', gap: 12, padding: 18, background: palette.surface, border: `1px solid ${palette.border}`, borderRadius: palette.radius } as const;
  const primary = { padding: '11px 18px', borderRadius: 10, border: 'none', background: palette.primary, color: palette.onPrimary, fontWeight: 700, fontSize: 15, cursor: 'pointer' } as const;
  const secondary = { padding: '10px 16px', borderRadius: 10, border: `1px solid ${palette.border}`, background: palette.surface, color: palette.text, fontWeight: 600, cursor: 'pointer' } as const;
  const heading = (text: string) => (
    <Text semanticTag="h3" style={{ margin: 0, fontSize: 17, fontWeight: 700 }}>
      {text}
    </Text>
  );
  const noticeView = notice && (
    <Text testID="caixa-shift-notice" role={notice.tone === 'error' ? 'alert' : 'status'} style={{ color: notice.tone === 'error' ? '#b00020' : '#1b7a3a', fontWeight: 600 }}>
      {notice.text}
    </Text>
  );

  if (state.phase === 'loading') return <Text style={{ color: palette.muted }}>Carregando o turno…</Text>;

  if (state.phase === 'closed') {
    const open = () =>
      run(async () => {
        if (!operatorId) throw new Error('Operador não identificado: entre novamente');
        const cents = money(amount);
        await desk.open(operatorId, cents);
        setAmount('');
        onClose?.();
        return `Caixa aberto com ${formatMoney(cents)}`;
      });
    const held = state.heldBy;
    if (held) {
      const adopt = () =>
        run(async () => {
          await desk.adopt();
          return `Turno nº ${held.number} assumido para o fechamento`;
        });
      return (
        <View testID="caixa-shift" data-shift="na-central" style={{ display: 'flex', flexDirection: 'column', gap: 16, maxWidth: 760 }}>
          <View testID="caixa-shift-held" role="alert" style={{ ...card, border: '1px solid #f0c36d', background: '#fff8e8' }}>
            {heading(`Turno nº ${held.number} ainda aberto na central`)}
            <Text>
              Este caixa tem um turno aberto por {held.operatorName} desde {formatTime(held.openedAt)}, que não está registrado neste terminal.{' '}
              {canClose ? 'Assuma o turno para conferir e fechar o caixa antes de abrir outro.' : 'Peça à gerência (permissão pdv.gerencia) para fechá-lo antes de abrir outro.'}
            </Text>
            {canClose && (
              <Button testID="caixa-shift-take" disabled={busy} onPress={() => void adopt()} style={{ ...primary, alignSelf: 'flex-start' }}>
                Assumir o turno para fechar
              </Button>
            )}
            {noticeView}
          </View>
        </View>
      );
    }
    return (
      <View testID="caixa-shift" data-shift="fechado" style={{ display: 'flex', flexDirection: 'column', gap: 16, maxWidth: 760 }}>
        {state.last?.closing && <ClosingReport shift={state.last} palette={palette} onPrint={() => void receipts.printAgain(closingSlip(state.last!, terminal))} />}
        <View style={card}>
          {heading('Abrir caixa')}
          <Text style={{ color: palette.muted }}>Conte o troco que está na gaveta e informe o valor para começar a vender.</Text>
          <View style={{ display: 'flex', flexDirection: 'row', gap: 12, alignItems: 'flex-end' }}>
            <MoneyField testID="caixa-shift-opening" label="Valor de abertura (R$)" value={amount} onChange={setAmount} onEnter={() => void open()} palette={palette} autoFocus />
            <Button testID="caixa-shift-open" disabled={busy} onPress={() => void open()} style={primary}>
              Abrir caixa
            </Button>
          </View>
          {noticeView}
        </View>
      </View>
    );
  }

  const shift = state.shift;
  const expected = expectedByMethod(shift);
  const move = (kind: MovementKind) =>
    run(async () => {
      const cents = money(amount);
      const reference = await desk.move(kind, cents);
      setAmount('');
      return `${kind === 'sangria' ? 'Sangria' : 'Suprimento'} de ${formatMoney(cents)} registrado (${reference})`;
    });
  const close = () =>
    run(async () => {
      const values = Object.fromEntries(METHODS.map((method) => [method, money(counted[method])])) as Record<PaymentMethod, number>;
      if (!operatorId) throw new Error('Operador não identificado: entre novamente');
      const closed = await desk.close(values, operatorId);
      setCounted({ dinheiro: '', cartao: '', pix: '' });
      void receipts.printAgain(closingSlip(closed, terminal));
      return 'Caixa fechado. O relatório foi enviado à impressora.';
    });

  return (
    <View testID="caixa-shift" data-shift="aberto" style={{ display: 'flex', flexDirection: 'column', gap: 16 }}>
      <View style={{ ...card, flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between' }}>
        <View>
          {heading('Turno aberto')}
          <Text style={{ color: palette.muted, fontSize: 13 }}>
            Desde {formatTime(shift.openedAt)} · abertura {formatMoney(shift.openingCents)} · {shift.sales.length + shift.carried.count} vendas
          </Text>
        </View>
        <View style={{ textAlign: 'right' }}>
          <Text style={{ display: 'block', fontSize: 12, color: palette.muted }}>Dinheiro esperado na gaveta</Text>
          <Text testID="caixa-shift-cash" style={{ fontSize: 24, fontWeight: 800 }}>
            {formatMoney(expected.dinheiro)}
          </Text>
        </View>
        {onClose && (
          <Button testID="caixa-shift-back" onPress={onClose} style={secondary}>
            Voltar à venda (Esc)
          </Button>
        )}
      </View>
      {noticeView}
      <View style={{ display: 'flex', flexDirection: 'row', gap: 16, flexWrap: 'wrap' }}>
        <View style={{ ...card, flex: 1, minWidth: 300 }}>
          {heading('Sangria e suprimento')}
          <MoneyField testID="caixa-shift-amount" label="Valor (R$)" value={amount} onChange={setAmount} onEnter={() => void move('sangria')} palette={palette} autoFocus={!canClose} />
          <View style={{ display: 'flex', flexDirection: 'row', gap: 10 }}>
            <Button testID="caixa-shift-sangria" disabled={busy} onPress={() => void move('sangria')} style={{ ...secondary, flex: 1 }}>
              Sangria (retirada)
            </Button>
            <Button testID="caixa-shift-suprimento" disabled={busy} onPress={() => void move('suprimento')} style={{ ...secondary, flex: 1 }}>
              Suprimento (reforço)
            </Button>
          </View>
        </View>
        <View style={{ ...card, flex: 1, minWidth: 300 }}>
          {heading('Fechamento do dia')}
          {canClose ? (
            <>
              <View style={{ display: 'flex', flexDirection: 'row', gap: 10 }}>
                {METHODS.map((method) => (
                  <MoneyField
                    key={method}
                    testID={`caixa-count-${method}`}
                    label={`${METHOD_LABELS[method]} contado`}
                    value={counted[method]}
                    onChange={(text) => setCounted((current) => ({ ...current, [method]: text }))}
                    onEnter={() => void close()}
                    palette={palette}
                  />
                ))}
              </View>
              <Button testID="caixa-shift-close" disabled={busy} onPress={() => void close()} style={primary}>
                Fechar caixa e imprimir
              </Button>
            </>
          ) : (
            <Text style={{ color: palette.muted }}>O fechamento do caixa é feito pelo gerente (permissão pdv.gerencia).</Text>
          )}
        </View>
      </View>
      <View style={card}>
        {heading('Vendas do turno')}
        <ScrollView testID="caixa-shift-sales" style={{ maxHeight: 260 }}>
          {shift.sales.length === 0 ? (
            <Text style={{ color: palette.muted }}>Nenhuma venda neste turno.</Text>
          ) : (
            [...shift.sales].reverse().map((sale) => (
              <View key={sale.reference} data-reference={sale.reference} style={{ display: 'flex', flexDirection: 'row', alignItems: 'center', gap: 12, padding: '8px 0', borderBottom: `1px solid ${palette.border}` }}>
                <Text style={{ width: 120, fontWeight: 600 }}>{sale.reference}</Text>
                <Text testID={`caixa-shift-number-${sale.reference}`} data-number={sale.number ?? ''} style={{ width: 110, color: sale.number ? palette.text : palette.muted, fontSize: 13 }}>
                  {sale.number ? `nº ${sale.number}` : 'nº a confirmar'}
                </Text>
                <Text style={{ width: 120, color: palette.muted, fontSize: 13 }}>{formatTime(sale.at)}</Text>
                <Text style={{ flex: 1, color: palette.muted, fontSize: 13 }}>{sale.payments.map((payment) => METHOD_LABELS[payment.method]).join(' + ')}</Text>
                <Text style={{ width: 100, textAlign: 'right', fontWeight: 700 }}>{formatMoney(sale.totalCents)}</Text>
                <Button
                  testID={`caixa-shift-reprint-${sale.reference}`}
                  disabled={!sale.receipt}
                  onPress={() => {
                    if (sale.receipt) void receipts.printAgain(sale.receipt);
                  }}
                  style={{ ...secondary, padding: '6px 10px', fontSize: 13 }}
                >
                  Reimprimir
                </Button>
              </View>
            ))
          )}
        </ScrollView>
      </View>
    </View>
  );
}

/** The closed shift: counted against expected per method. */
function ClosingReport({ shift, palette, onPrint }: { shift: Shift; palette: CaixaPalette; onPrint: () => void }) {
  const { View, Text, Button } = usePlatform();
  const rows = shift.closing ?? [];
  const cell = { flex: 1, textAlign: 'right', fontVariantNumeric: 'tabular-nums' } as const;
  return (
    <View testID="caixa-closing" style={{ display: 'flex', flexDirection: 'column', gap: 10, padding: 18, background: palette.surface, border: `1px solid ${palette.border}`, borderRadius: palette.radius }}>
      <View style={{ display: 'flex', flexDirection: 'row', justifyContent: 'space-between', alignItems: 'baseline' }}>
        <Text semanticTag="h3" style={{ margin: 0, fontSize: 17, fontWeight: 700 }}>
          Último fechamento
        </Text>
        <Text style={{ color: palette.muted, fontSize: 13 }}>
          {formatTime(shift.openedAt)} – {shift.closedAt ? formatTime(shift.closedAt) : ''} · {shift.sales.length + shift.carried.count} vendas
        </Text>
      </View>
      <View style={{ display: 'flex', flexDirection: 'row', fontSize: 12, color: palette.muted, fontWeight: 700, textTransform: 'uppercase' }}>
        <Text style={{ flex: 1.2 }}>Forma</Text>
        <Text style={cell}>Esperado</Text>
        <Text style={cell}>Contado</Text>
        <Text style={cell}>Diferença</Text>
      </View>
      {rows.map((row) => (
        <View key={row.method} testID={`caixa-closing-${row.method}`} data-expected={row.expectedCents} data-counted={row.countedCents} style={{ display: 'flex', flexDirection: 'row', padding: '6px 0', borderTop: `1px solid ${palette.border}` }}>
          <Text style={{ flex: 1.2, fontWeight: 600 }}>{METHOD_LABELS[row.method]}</Text>
          <Text style={cell}>{formatMoney(row.expectedCents)}</Text>
          <Text style={cell}>{formatMoney(row.countedCents)}</Text>
          <Text style={{ ...cell, fontWeight: 700, color: row.differenceCents === 0 ? '#1b7a3a' : '#b00020' }}>{formatMoney(row.differenceCents)}</Text>
        </View>
      ))}
      <Button testID="caixa-closing-print" onPress={onPrint} style={{ alignSelf: 'flex-start', padding: '8px 14px', borderRadius: 10, border: `1px solid ${palette.border}`, background: palette.surface, cursor: 'pointer', fontWeight: 600 }}>
        Imprimir de novo
      </Button>
    </View>
  );
}
