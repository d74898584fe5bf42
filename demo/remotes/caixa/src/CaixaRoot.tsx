import { isMfeHttpError, resolveServiceUrl, useHttpClient, usePlatform, useRuntimeConfigOptional, useSecurity, type IPlatform, type ISecurity } from '@mfe/interface';
import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';

import { simulatedCardTerminal } from './cardTerminal';
import { CodeLine } from './CodeLine';
import { frameBatched } from './frameBatch';
import { KeyBar } from './KeyBar';
import { useCaixaPalette } from './palette';
import { PaymentPanel } from './PaymentPanel';
import { PriceLookupDrawer } from './PriceLookupDrawer';
import { ReceiptNotice } from './ReceiptNotice';
import { createReceiptDesk, receiptOf } from './receiptPrinting';
import { formatMoney, pixPayload, type Product } from './rules';
import { SaleCoupon } from './SaleCoupon';
import { SaleDone } from './SaleDone';
import { deliveredNumber, shiftPaths, submitSale, useOutboxStatus } from './saleOutbox';
import { createShiftDesk } from './shiftDesk';
import { ShiftPanel } from './ShiftPanel';
import { checkSupervisorCode } from './supervisor';
import { loadTillCatalog, type TillCatalog } from './tillData';
import { handleTillKey, keyHints } from './tillKeys';
import { createTillSession, type RecordedSale } from './tillSession';

// The product grid is its own chunk, fetched when the till opens.
const ProductGrid = lazy(() => import(/* webpackChunkName: "product-grid" */ './ProductGrid'));

export interface CaixaProps {
  /** Till name shown in the header and on receipts. */
  terminalLabel?: string;
  /** "fechamento": the shift screen alone (the manager's "Fechamento do dia"). */
  view?: 'venda' | 'fechamento';
}

const NO_PRODUCTS: readonly Product[] = [];

function useOptionalSecurity(): ISecurity | null {
  try {
    return useSecurity();
  } catch {
    return null;
  }
}

/** The operator's permissions, as the shell knows them. */
function usePermissions(): readonly string[] {
  const security = useOptionalSecurity();
  const [permissions, setPermissions] = useState<readonly string[]>([]);
  useEffect(() => {
    let live = true;
    if (!security) return undefined;
    void Promise.resolve(security.session()).then(
      (session) => live && setPermissions(session.permissions ?? []),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [security]);
  return permissions;
}

export function CaixaRoot({ terminalLabel = 'Caixa 01', view = 'venda' }: CaixaProps) {
  const platform = usePlatform();
  const { View, Text, Button } = platform;
  const palette = useCaixaPalette();
  const config = useRuntimeConfigOptional();
  const http = useHttpClient();
  const operatorId = config?.identity?.operatorId ?? null;
  const permissions = usePermissions();
  const canClose = permissions.includes('pdv.gerencia');
  const salesUrl = resolveServiceUrl(config, 'pdv-sales');

  const [catalog, setCatalog] = useState<{ phase: 'loading' } | { phase: 'ready'; data: TillCatalog } | { phase: 'failed'; message: string }>({ phase: 'loading' });
  const [showShift, setShowShift] = useState(view === 'fechamento');
  const [lookingUpPrices, setLookingUpPrices] = useState(false);
  const live = useRef({ operatorId, data: null as TillCatalog | null, http, salesUrl, terminalLabel });
  live.current = { ...live.current, operatorId, http, salesUrl, terminalLabel };

  const [receipts] = useState(() => createReceiptDesk());
  const [shiftDesk] = useState(() =>
    createShiftDesk({
      cache: () => platform.cache,
      outbox: () => platform.outbox,
      operatorId: () => live.current.operatorId,
      async currentAtBackEnd() {
        const { http: client, salesUrl: base } = live.current;
        if (!base) throw new Error('Serviço de vendas não configurado');
        try {
          // A stored copy could name a shift closed since: only the back end's own answer counts.
          return await client.get<unknown>(`${base}${shiftPaths.current}`, { headers: { 'Cache-Control': 'no-store' } });
        } catch (error) {
          if (isMfeHttpError(error) && error.status === 404) return null;
          throw error;
        }
      },
    }),
  );
  const [session] = useState(() =>
    createTillSession({
      data: () => live.current.data ?? { catalog: [], rules: [] },
      now: () => new Date(),
      checkSupervisor: (code) => checkSupervisorCode(code, { http: live.current.http, salesUrl: live.current.salesUrl, hashes: () => live.current.data?.supervisors ?? [] }),
      cardTerminal: (amountCents) => simulatedCardTerminal(amountCents),
      async recordSale(sale): Promise<RecordedSale> {
        const { operatorId: seller, terminalLabel: terminal } = live.current;
        if (!seller) throw new Error('Operador não identificado: entre novamente para vender');
        const shift = shiftDesk.getState();
        const soldAt = new Date();
        const recorded = await submitSale(platform.outbox, {
          operatorId: seller,
          shiftId: shift.phase === 'open' ? shift.shift.id : null,
          soldAt: soldAt.toISOString(),
          promotionsVersion: live.current.data?.rulesVersion ?? null,
          items: sale.items,
          payments: sale.payments,
          totalCents: sale.priced.totalCents,
          discountCents: sale.priced.discountCents,
          supervisorId: sale.supervisorId,
        });
        // The sale is on disk: whatever the printer does now, nothing is lost or held up.
        const receipt = receiptOf({ priced: sale.priced, payments: sale.payments, changeCents: sale.settlement.changeCents, reference: recorded.reference, saleNumber: null, terminal, operatorName: null }, soldAt);
        void receipts.printSale(receipt, sale.payments.some((payment) => payment.method === 'dinheiro'));
        void shiftDesk.addSale({ reference: recorded.reference, at: soldAt.toISOString(), totalCents: sale.priced.totalCents, payments: sale.payments, changeCents: sale.settlement.changeCents, receipt });
        return { reference: recorded.reference, totalCents: sale.priced.totalCents, changeCents: sale.settlement.changeCents };
      },
    }),
  );
  // The screen follows the sale once a frame: a burst of scans is drawn once, a new mode at once.
  const [drawn] = useState(() => frameBatched(session, (shown, next) => shown.mode !== next.mode));
  const state = useSyncExternalStore(drawn.subscribe, drawn.getState);
  const pick = useCallback((product: Product) => session.pick(product), [session]);
  const ignore = useCallback(() => undefined, []);
  const shiftState = useSyncExternalStore(shiftDesk.subscribe, shiftDesk.getState);
  const queue = useOutboxStatus(platform.outbox);
  const inputRef = useRef<HTMLInputElement | null>(null);
  const rootRef = useRef<HTMLDivElement | null>(null);

  useEffect(() => {
    void shiftDesk.load();
  }, [shiftDesk]);

  // The back end's numbers reach the shift's list and the kept receipts as the outbox delivers the sales.
  useEffect(() => {
    const outbox = platform.outbox;
    const numberOf = async (reference: string) => {
      const number = await deliveredNumber(outbox, reference);
      if (number) receipts.noteNumber(reference, number);
      return number;
    };
    const learn = () => void shiftDesk.learnNumbers(numberOf);
    learn();
    const unsubscribe = outbox.subscribe(learn);
    const unwatchShift = shiftDesk.subscribe(() => {
      if (shiftDesk.getState().phase === 'open') learn();
    });
    return () => {
      unsubscribe();
      unwatchShift();
    };
  }, [platform, shiftDesk, receipts]);

  useEffect(() => {
    let current = true;
    loadTillCatalog(http, (service) => resolveServiceUrl(config, service)).then(
      (data) => {
        if (!current) return;
        live.current.data = data;
        setCatalog({ phase: 'ready', data });
      },
      (error: unknown) => current && setCatalog({ phase: 'failed', message: error instanceof Error && !/HTTP \d/.test(error.message) ? error.message : 'sem conexão com a central e sem cópia guardada' }),
    );
    return () => {
      current = false;
    };
  }, [http, config]);

  // An update restart waits while a sale is under way (a shell older than the activity capability has no restart to hold).
  useEffect(() => (platform as Partial<IPlatform>).activity?.registerBusy('caixa', () => session.busyReason()), [platform, session]);

  const selling = view === 'venda' && !showShift && shiftState.phase === 'open';

  // Keys are read as they arrive, straight into the input line: a scanner's burst never waits on a render.
  useEffect(() => {
    if (!selling) return undefined;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'F10' && session.getState().mode.kind === 'venda') {
        event.preventDefault();
        setShowShift(true);
        return;
      }
      handleTillKey(event, inputRef.current, session);
    };
    document.addEventListener('keydown', onKey, true);
    return () => document.removeEventListener('keydown', onKey, true);
  }, [selling, session]);

  // The input line has the focus whenever the till waits for the operator.
  useEffect(() => {
    if (!selling || lookingUpPrices) return;
    const active = document.activeElement as HTMLElement | null;
    const elsewhere = active && active !== document.body && active !== inputRef.current && (active.tagName === 'INPUT' || active.tagName === 'TEXTAREA') && !rootRef.current?.contains(active);
    if (!elsewhere) inputRef.current?.focus();
  });

  useEffect(() => {
    if (!showShift || view === 'fechamento') return undefined;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      setShowShift(false);
    };
    document.addEventListener('keydown', onKey, true);
    return () => document.removeEventListener('keydown', onKey, true);
  }, [showShift, view]);

  const data = catalog.phase === 'ready' ? catalog.data : null;
  const pix = useMemo(
    () => (amountCents: number) => {
      if (!data?.pix) return { error: 'chave Pix da loja não configurada' };
      try {
        return pixPayload({ ...data.pix, amountCents, txid: `CX${Date.now().toString(36).toUpperCase()}` });
      } catch (error) {
        return { error: error instanceof Error ? error.message : String(error) };
      }
    },
    [data],
  );

  const catalogFailure = catalog.phase === 'failed' && (
    <Text testID="caixa-catalog-failed" role="alert" style={{ color: '#9b1c1c', fontWeight: 600 }}>
      Catálogo indisponível: {catalog.message}
    </Text>
  );
  const waiting = queue.streams.sales?.pending ?? 0;
  const parked = queue.streams.sales?.parked ?? 0;
  const mode = state.mode;
  const hints = useMemo(() => [...keyHints(mode), ...(mode.kind === 'venda' ? [{ key: 'F10', label: 'Turno' }] : [])], [mode]);
  const paying = mode.kind === 'pagamento' || mode.kind === 'cartao' || mode.kind === 'pix' || mode.kind === 'finalizando';
  const chip = (text: string, tone: 'ok' | 'warn' | 'alert', testID?: string) => (
    <Text
      testID={testID}
      style={{
        padding: '4px 10px',
        borderRadius: 999,
        fontSize: 12,
        fontWeight: 700,
        background: tone === 'ok' ? '#e3f1e6' : tone === 'warn' ? '#fdf0dc' : '#fde5e5',
        color: tone === 'ok' ? '#1b6b35' : tone === 'warn' ? '#8a5300' : '#9b1c1c',
      }}
    >
      {text}
    </Text>
  );

  const header = (
    <View style={{ display: 'flex', flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', gap: 12, flexWrap: 'wrap' }}>
      <View style={{ display: 'flex', flexDirection: 'row', alignItems: 'center', gap: 10 }}>
        <Text semanticTag="h2" style={{ margin: 0, fontSize: 21, fontWeight: 800 }}>
          {terminalLabel}
        </Text>
        {shiftState.phase === 'open' ? chip('Turno aberto', 'ok', 'caixa-shift-chip') : shiftState.phase === 'closed' ? chip(shiftState.heldBy ? 'Turno aberto na central' : 'Caixa fechado', shiftState.heldBy ? 'warn' : 'alert', 'caixa-shift-chip') : null}
        {shiftState.phase === 'open' && shiftState.shift.number && chip(`Turno nº ${shiftState.shift.number} retomado da central`, 'warn', 'caixa-shift-resumed')}
        {waiting > 0 && chip(waiting === 1 ? '1 venda aguardando envio' : `${waiting} vendas aguardando envio`, 'warn', 'caixa-pending')}
        {parked > 0 && chip(parked === 1 ? '1 venda precisa de atenção' : `${parked} vendas precisam de atenção`, 'alert', 'caixa-parked')}
      </View>
      {view === 'venda' && (
        <View style={{ display: 'flex', flexDirection: 'row', gap: 8 }}>
          <Button
            testID="caixa-price-lookup-open"
            onPress={() => setLookingUpPrices(true)}
            style={{ border: `1px solid ${palette.border}`, background: palette.surface, color: palette.text, borderRadius: 8, padding: '6px 12px', cursor: 'pointer' }}
          >
            Consultar preço
          </Button>
          {shiftState.phase === 'open' && (
            <Button
              testID="caixa-shift-toggle"
              disabled={state.items.length > 0}
              onPress={() => setShowShift((shown) => !shown)}
              style={{ border: `1px solid ${palette.border}`, background: palette.surface, color: palette.text, borderRadius: 8, padding: '6px 12px', cursor: 'pointer' }}
            >
              {showShift ? 'Voltar à venda' : 'Turno (F10)'}
            </Button>
          )}
        </View>
      )}
    </View>
  );

  const frame = { display: 'flex', flexDirection: 'column', gap: 14, minHeight: 560, background: palette.background, color: palette.text, fontFamily: palette.font, padding: 16, boxSizing: 'border-box' } as const;

  if (!selling) {
    return (
      <View testID="caixa-root" data-view={view} style={frame}>
        {header}
        <ReceiptNotice desk={receipts} palette={palette} />
        <ShiftPanel
          desk={shiftDesk}
          receipts={receipts}
          operatorId={operatorId}
          canClose={canClose}
          palette={palette}
          terminal={terminalLabel}
          {...(view === 'venda' && shiftState.phase === 'open' ? { onClose: () => setShowShift(false) } : {})}
        />
        {catalogFailure}
        {view === 'venda' && shiftState.phase !== 'open' && catalog.phase !== 'loading' && (
          // Prices can be looked up before the till opens; selling waits for the shift.
          <Suspense fallback={<Text testID="caixa-grid-loading" style={{ color: palette.muted }}>Carregando produtos...</Text>}>
            <Text semanticTag="h3" style={{ margin: '8px 0 0', fontSize: 16, fontWeight: 700, color: palette.muted }}>
              Produtos e preços
            </Text>
            <ProductGrid catalog={data?.catalog ?? NO_PRODUCTS} onPick={ignore} palette={palette} />
          </Suspense>
        )}
        {lookingUpPrices && <PriceLookupDrawer catalog={data?.catalog ?? NO_PRODUCTS} palette={palette} onClose={() => setLookingUpPrices(false)} />}
      </View>
    );
  }

  return (
    <View testID="caixa-root" data-view={view} data-mode={mode.kind} style={frame}>
      <style>{'@keyframes caixa-spin { to { transform: rotate(360deg) } }'}</style>
      {header}
      <View ref={rootRef} style={{ display: 'flex', flexDirection: 'row', gap: 16, alignItems: 'stretch', flex: 1, minHeight: 0 }}>
        <View style={{ flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column', gap: 12 }}>
          <CodeLine inputRef={inputRef} state={state} palette={palette} />
          <KeyBar hints={hints} palette={palette} />
          <ReceiptNotice desk={receipts} palette={palette} />
          {state.lastSale && state.items.length === 0 && <SaleDone sale={state.lastSale} outbox={platform.outbox} palette={palette} />}
          {catalogFailure}
          {paying ? (
            <PaymentPanel session={session} state={state} palette={palette} pixPayload={pix} />
          ) : mode.kind === 'supervisor' ? (
            <View testID="caixa-supervisor" style={{ padding: 18, borderRadius: palette.radius, border: '1px solid #f0c36d', background: '#fff8e8', display: 'flex', flexDirection: 'column', gap: 6 }}>
              <Text style={{ fontWeight: 700, fontSize: 17 }}>Autorização do supervisor</Text>
              <Text style={{ color: palette.muted }}>
                {mode.action.kind === 'item' ? `Cancelar ${mode.action.name}` : 'Cancelar a venda'}: {mode.reason}. O supervisor digita o código na linha acima e tecla Enter.
              </Text>
              {mode.checking && <Text style={{ fontWeight: 600 }}>Verificando…</Text>}
            </View>
          ) : mode.kind === 'consulta' && state.lookup ? (
            <View testID="caixa-lookup-result" style={{ padding: 18, borderRadius: palette.radius, background: palette.surface, border: `1px solid ${palette.border}` }}>
              <Text style={{ display: 'block', fontSize: 20, fontWeight: 700 }}>{state.lookup.name}</Text>
              <Text style={{ display: 'block', fontSize: 28, fontWeight: 800, color: palette.primary }}>
                {formatMoney(state.lookup.priceCents)}
                {state.lookup.unit === 'kg' ? '/kg' : ''}
              </Text>
              <Text style={{ color: palette.muted, fontSize: 13 }}>
                cód. {state.lookup.code}
                {state.lookup.barcode ? ` · ${state.lookup.barcode}` : ''} · {state.lookup.category}
              </Text>
            </View>
          ) : catalog.phase !== 'loading' ? (
            <Suspense fallback={<Text testID="caixa-grid-loading" style={{ color: palette.muted }}>Carregando produtos...</Text>}>
              <ProductGrid catalog={data?.catalog ?? NO_PRODUCTS} onPick={pick} palette={palette} />
            </Suspense>
          ) : catalog.phase === 'loading' ? (
            <Text testID="caixa-grid-loading" style={{ color: palette.muted }}>
              Carregando produtos...
            </Text>
          ) : null}
        </View>
        <SaleCoupon state={state} palette={palette} onPrimary={() => session.primary()} />
      </View>
      {lookingUpPrices && <PriceLookupDrawer catalog={data?.catalog ?? NO_PRODUCTS} palette={palette} onClose={() => setLookingUpPrices(false)} />}
    </View>
  );
}
