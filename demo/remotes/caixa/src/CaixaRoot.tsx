import { usePlatform, useRuntimeConfigOptional } from '@mfe/interface';
import type { PaymentMethod } from '@mfe/desktop';
import { lazy, Suspense, useState } from 'react';

import { addToCart, cartItemCount, cartTotalCents, decrementInCart, formatBRL, lineTotalCents, type CartLine } from './cart';
import type { Product } from './catalog';
import { useCaixaPalette } from './palette';
import { PaymentChoice } from './PaymentChoice';
import { PriceLookupDrawer } from './PriceLookupDrawer';
import { ReceiptNotice } from './ReceiptNotice';
import { createReceiptDesk, receiptOf } from './receiptPrinting';
import { submitSale, useOutboxStatus, useSaleDelivery } from './saleOutbox';

// The catalogue and its grid are their own chunk, fetched when the till opens.
const ProductGrid = lazy(() => import(/* webpackChunkName: "product-grid" */ './ProductGrid'));

export interface CaixaProps {
  /** Till name shown in the header. */
  terminalLabel?: string;
}

type Checkout = { phase: 'idle' } | { phase: 'sending' } | { phase: 'done'; reference: string } | { phase: 'failed'; message: string };

export function CaixaRoot({ terminalLabel = 'Caixa 01' }: CaixaProps) {
  const { View, Text, Button, ScrollView, outbox } = usePlatform();
  const palette = useCaixaPalette();
  const operatorId = useRuntimeConfigOptional()?.identity?.operatorId;
  const [lines, setLines] = useState<CartLine[]>([]);
  const [checkout, setCheckout] = useState<Checkout>({ phase: 'idle' });
  const delivery = useSaleDelivery(outbox, checkout.phase === 'done' ? checkout.reference : null);
  const queue = useOutboxStatus(outbox);
  const waitingSales = queue.streams.sales?.pending ?? 0;
  const [lookingUpPrices, setLookingUpPrices] = useState(false);
  const [payment, setPayment] = useState<PaymentMethod>('dinheiro');
  const [receipts] = useState(createReceiptDesk);

  const add = (product: Product) => {
    setLines((current) => addToCart(current, product));
    if (checkout.phase !== 'sending') setCheckout({ phase: 'idle' });
  };
  const total = cartTotalCents(lines);

  const finish = async () => {
    if (lines.length === 0 || checkout.phase === 'sending') return;
    if (!operatorId) {
      setCheckout({ phase: 'failed', message: 'Operador não identificado: entre novamente para vender.' });
      return;
    }
    setCheckout({ phase: 'sending' });
    try {
      // Done once the sale is on the terminal's disk; the back end gets it when it answers.
      const receipt = await submitSale(outbox, operatorId, lines, total);
      setLines([]);
      setCheckout({ phase: 'done', reference: receipt.reference });
      // The sale is recorded: whatever the printer does now, nothing is lost or held up.
      void receipts.printSale(
        receiptOf({ lines, totalCents: total, payment, reference: receipt.reference, saleNumber: null, terminal: terminalLabel }),
      );
    } catch (error) {
      setCheckout({ phase: 'failed', message: `Venda não registrada: ${error instanceof Error ? error.message : String(error)}` });
    }
  };

  return (
    <View
      testID="caixa-root"
      style={{ display: 'flex', flexDirection: 'row', gap: 16, minHeight: 560, background: palette.background, color: palette.text, fontFamily: palette.font, padding: 16, boxSizing: 'border-box' }}
    >
      <View style={{ flex: 1, display: 'flex', flexDirection: 'column', gap: 12, minWidth: 0 }}>
        <View style={{ display: 'flex', flexDirection: 'row', alignItems: 'baseline', justifyContent: 'space-between' }}>
          <Text semanticTag="h2" style={{ margin: 0, fontSize: 22, fontWeight: 700 }}>
            {terminalLabel} · Padaria
          </Text>
          <View style={{ display: 'flex', flexDirection: 'row', alignItems: 'center', gap: 12 }}>
            <Text style={{ color: palette.muted, fontSize: 13 }}>Toque no produto para adicionar</Text>
            <Button
              testID="caixa-price-lookup-open"
              onPress={() => setLookingUpPrices(true)}
              style={{ border: `1px solid ${palette.border}`, background: palette.surface, color: palette.text, borderRadius: 8, padding: '6px 12px', cursor: 'pointer' }}
            >
              Consultar preço
            </Button>
          </View>
        </View>
        <Suspense fallback={<Text testID="caixa-grid-loading" style={{ color: palette.muted }}>Carregando produtos...</Text>}>
          <ProductGrid onPick={add} palette={palette} />
        </Suspense>
      </View>
      <View
        semanticTag="aside"
        testID="caixa-cart"
        style={{ width: 340, display: 'flex', flexDirection: 'column', background: palette.surface, border: `1px solid ${palette.border}`, borderRadius: palette.radius, overflow: 'hidden' }}
      >
        <View style={{ padding: '14px 16px', borderBottom: `1px solid ${palette.border}`, display: 'flex', flexDirection: 'row', justifyContent: 'space-between' }}>
          <Text style={{ fontWeight: 700, fontSize: 16 }}>Cupom</Text>
          <Text testID="caixa-item-count" style={{ color: palette.muted }}>
            {cartItemCount(lines) === 1 ? '1 item' : `${cartItemCount(lines)} itens`}
          </Text>
        </View>
        <ReceiptNotice desk={receipts} palette={palette} />
        <ScrollView style={{ flex: 1, minHeight: 240 }}>
          {lines.length === 0 ? (
            <Text style={{ display: 'block', padding: 16, color: palette.muted }}>Nenhum item no cupom.</Text>
          ) : (
            lines.map((line) => (
              <View
                key={line.product.sku}
                testID={`caixa-line-${line.product.sku}`}
                style={{ display: 'flex', flexDirection: 'row', alignItems: 'center', gap: 8, padding: '10px 16px', borderBottom: `1px solid ${palette.border}` }}
              >
                <View style={{ flex: 1, minWidth: 0 }}>
                  <Text style={{ display: 'block', fontWeight: 600 }}>{line.product.name}</Text>
                  <Text style={{ color: palette.muted, fontSize: 12 }}>
                    {line.quantity} × {formatBRL(line.product.priceCents)}
                  </Text>
                </View>
                <Button
                  accessibilityLabel={`Remover um ${line.product.name}`}
                  onPress={() => setLines((current) => decrementInCart(current, line.product.sku))}
                  style={{ width: 28, height: 28, borderRadius: 14, border: `1px solid ${palette.border}`, background: palette.surface, cursor: 'pointer' }}
                >
                  −
                </Button>
                <Text style={{ width: 84, textAlign: 'right', fontWeight: 600 }}>{formatBRL(lineTotalCents(line))}</Text>
              </View>
            ))
          )}
        </ScrollView>
        <View style={{ padding: 16, borderTop: `1px solid ${palette.border}`, display: 'flex', flexDirection: 'column', gap: 10 }}>
          <View style={{ display: 'flex', flexDirection: 'row', justifyContent: 'space-between', alignItems: 'baseline' }}>
            <Text style={{ fontSize: 15, color: palette.muted }}>Total</Text>
            <Text testID="caixa-total" style={{ fontSize: 28, fontWeight: 800 }}>
              {formatBRL(total)}
            </Text>
          </View>
          <PaymentChoice value={payment} onChange={setPayment} palette={palette} />
          <Button
            testID="caixa-finish"
            disabled={lines.length === 0 || checkout.phase === 'sending'}
            onPress={() => void finish()}
            style={{ padding: '14px 0', borderRadius: palette.radius, border: 'none', background: palette.primary, color: palette.onPrimary, fontSize: 17, fontWeight: 700, cursor: 'pointer', opacity: lines.length === 0 ? 0.5 : 1 }}
          >
            {checkout.phase === 'sending' ? 'Registrando...' : 'Finalizar venda'}
          </Button>
          {checkout.phase === 'done' && (
            <View testID="caixa-sale-done" data-reference={checkout.reference} data-delivery={delivery?.state ?? 'pending'} style={{ display: 'flex', flexDirection: 'column', gap: 2 }}>
              <Text style={{ color: '#1b7a3a', fontWeight: 600 }}>Venda {checkout.reference} registrada.</Text>
              <Text testID="caixa-sale-delivery" style={{ color: delivery?.state === 'parked' ? '#b00020' : palette.muted, fontSize: 13 }}>
                {delivery?.state === 'delivered'
                  ? `Recebida pela central${delivery.number ? ` · nº ${delivery.number}` : ''}`
                  : delivery?.state === 'parked'
                    ? `Recusada pela central: ${delivery.message}`
                    : 'Aguardando envio à central'}
              </Text>
            </View>
          )}
          {waitingSales > 0 && (
            <Text testID="caixa-pending" style={{ color: '#a15c00', fontSize: 13 }}>
              {waitingSales === 1 ? '1 venda aguardando envio' : `${waitingSales} vendas aguardando envio`}
            </Text>
          )}
          {checkout.phase === 'failed' && (
            <Text testID="caixa-sale-failed" style={{ color: '#b00020' }}>
              {checkout.message}
            </Text>
          )}
        </View>
      </View>
      {lookingUpPrices && <PriceLookupDrawer palette={palette} onClose={() => setLookingUpPrices(false)} />}
    </View>
  );
}
