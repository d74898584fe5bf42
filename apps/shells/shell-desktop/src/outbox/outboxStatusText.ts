import type { OutboxStatus } from '@mfe/interface';

/** Nouns of the streams the status line names; any other stream counts as "operações". */
const STREAM_NOUNS: Record<string, [singular: string, plural: string]> = { sales: ['venda', 'vendas'] };

const counted = (count: number, [singular, plural]: [string, string]) => `${count} ${count === 1 ? singular : plural}`;

/** The status line's words: what waits, per stream, and what needs attention. */
export function outboxStatusText(status: OutboxStatus): string {
  if (status.error) return 'Fila de envio indisponível';
  if (!status.ready) return '';
  const waiting = Object.entries(status.streams)
    .filter(([, counts]) => counts.pending > 0)
    .map(([stream, counts]) => `${counted(counts.pending, STREAM_NOUNS[stream] ?? ['operação', 'operações'])} aguardando envio`);
  const parts = waiting.length > 0 ? waiting : ['Nenhuma venda aguardando envio'];
  if (status.parked > 0) parts.push(`${status.parked} ${status.parked === 1 ? 'precisa' : 'precisam'} de atenção`);
  return parts.join(' · ');
}
