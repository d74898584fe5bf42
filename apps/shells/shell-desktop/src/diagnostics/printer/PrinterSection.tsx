import { printer, printerErrorOf, printReceipt, type PrinterList, type ReceiptPrinterSetting } from '@mfe/desktop';
import { useCallback, useEffect, useState, type CSSProperties } from 'react';

import { EMPTY_FORM, formOf, serviceLine, settingOf, type PrinterForm } from './printerForm';
import { testReceipt } from './testReceipt';

type Feedback = { tone: 'ok' | 'error' | 'info'; text: string } | null;

const field: CSSProperties = { padding: '6px 8px', border: '1px solid #cbd5e1', borderRadius: 6, font: 'inherit', background: '#fff', color: '#0f172a' };
const action: CSSProperties = { padding: '7px 12px', borderRadius: 8, border: '1px solid #cbd5e1', background: '#fff', color: '#0f172a', font: 'inherit', cursor: 'pointer' };
const label: CSSProperties = { display: 'grid', gap: 4, fontSize: 13, color: '#475569' };
const TONES = { ok: ['#dcfce7', '#166534'], error: ['#fee2e2', '#991b1b'], info: ['#e0f2fe', '#075985'] } as const;

/** Support's choice of this terminal's receipt printer, a test receipt, the drawer and the printer's status. */
export function PrinterSection() {
  const [list, setList] = useState<PrinterList | null>(null);
  const [saved, setSaved] = useState<ReceiptPrinterSetting | null>(null);
  const [form, setForm] = useState<PrinterForm>(EMPTY_FORM);
  const [busy, setBusy] = useState(false);
  const [feedback, setFeedback] = useState<Feedback>(null);

  const load = useCallback(async () => {
    const [printers, setting] = await Promise.all([
      printer.listPrinters().catch((error: unknown): PrinterList => ({ service: 'unavailable', message: printerErrorOf(error).message, printers: [] })),
      printer.receiptPrinter().catch(() => null),
    ]);
    setList(printers);
    setSaved(setting);
    setForm(formOf(setting, printers));
  }, []);
  useEffect(() => {
    void load();
  }, [load]);

  const act = async (what: () => Promise<string>) => {
    setBusy(true);
    setFeedback({ tone: 'info', text: 'Aguarde…' });
    try {
      setFeedback({ tone: 'ok', text: await what() });
    } catch (error) {
      setFeedback({ tone: 'error', text: printerErrorOf(error).message });
    } finally {
      setBusy(false);
    }
  };
  const save = () =>
    act(async () => {
      const chosen = settingOf(form);
      if ('error' in chosen) throw new Error(chosen.error);
      setSaved(await printer.setReceiptPrinter(chosen.setting));
      return 'Impressora de recibos salva.';
    });
  const printTest = () =>
    act(async () => {
      const outcome = await printReceipt(testReceipt());
      if (!outcome.printed) throw outcome.error;
      return outcome.jobId !== null ? `Recibo de teste enviado (trabalho ${outcome.jobId}).` : 'Recibo de teste impresso.';
    });
  const drawer = () =>
    act(async () => {
      await printer.openDrawer();
      return 'Gaveta acionada.';
    });
  const status = () =>
    act(async () => {
      const answer = await printer.printerStatus();
      return answer.message;
    });

  const set = (patch: Partial<PrinterForm>) => setForm((current) => ({ ...current, ...patch }));
  const queues = list?.printers ?? [];
  return (
    <section
      data-section="Impressora de recibos"
      data-testid="printer-section"
      data-state={list ? 'ready' : 'loading'}
      style={{ background: '#fff', border: '1px solid #e2e8f0', borderRadius: 10, padding: '12px 16px', marginTop: 14 }}
    >
      <div style={{ display: 'flex', alignItems: 'baseline', gap: 10, marginBottom: 10 }}>
        <h2 style={{ margin: 0, fontSize: 13, textTransform: 'uppercase', letterSpacing: '0.06em', color: '#475569', flex: 1 }}>Impressora de recibos</h2>
        <span data-testid="printer-service" style={{ fontSize: 13, color: list?.service === 'unavailable' ? '#b91c1c' : '#64748b' }}>
          {serviceLine(list)}
        </span>
      </div>
      {queues.length > 0 ? (
        <table data-testid="printer-list" style={{ width: '100%', borderCollapse: 'collapse', fontSize: 13, marginBottom: 12 }}>
          <thead>
            <tr style={{ textAlign: 'left', color: '#64748b' }}>
              <th style={{ padding: '4px 6px' }}>Impressora</th>
              <th style={{ padding: '4px 6px' }}>Estado</th>
              <th style={{ padding: '4px 6px' }}>Modelo</th>
            </tr>
          </thead>
          <tbody>
            {queues.map((queue) => (
              <tr key={queue.name} data-printer={queue.name} style={{ borderTop: '1px solid #e2e8f0' }}>
                <td style={{ padding: '4px 6px', fontWeight: 600 }}>
                  {queue.name}
                  {queue.isDefault ? <span style={{ color: '#64748b', fontWeight: 400 }}> (padrão)</span> : null}
                </td>
                <td style={{ padding: '4px 6px' }}>
                  {{ idle: 'Pronta', processing: 'Imprimindo', stopped: 'Parada', unknown: 'Desconhecido' }[queue.state]}
                  {queue.acceptingJobs ? '' : ' · recusando trabalhos'}
                </td>
                <td style={{ padding: '4px 6px', color: '#475569' }}>{queue.makeAndModel || queue.info}</td>
              </tr>
            ))}
          </tbody>
        </table>
      ) : null}
      <div style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(170px, 1fr))', gap: 10, alignItems: 'end' }}>
        <label style={label}>
          Conexão
          <select data-testid="printer-kind" style={field} value={form.kind} onChange={(e) => set({ kind: e.target.value as PrinterForm['kind'], mode: e.target.value === 'cups' ? form.mode : 'raw' })}>
            <option value="cups">Fila do sistema (CUPS)</option>
            <option value="network">Rede (ESC/POS)</option>
            <option value="device">USB (ESC/POS)</option>
          </select>
        </label>
        {form.kind === 'cups' ? (
          <>
            <label style={label}>
              Impressora
              <select data-testid="printer-queue" style={field} value={form.queue} onChange={(e) => set({ queue: e.target.value })}>
                <option value="">—</option>
                {queues.map((queue) => (
                  <option key={queue.name} value={queue.name}>
                    {queue.name}
                  </option>
                ))}
              </select>
            </label>
            <label style={label}>
              Formato
              <select data-testid="printer-mode" style={field} value={form.mode} onChange={(e) => set({ mode: e.target.value as PrinterForm['mode'] })}>
                <option value="page">Página (driver)</option>
                <option value="raw">ESC/POS direto</option>
              </select>
            </label>
          </>
        ) : null}
        {form.kind === 'network' ? (
          <>
            <label style={label}>
              Endereço
              <input data-testid="printer-host" style={field} value={form.host} placeholder="192.168.0.50" onChange={(e) => set({ host: e.target.value })} />
            </label>
            <label style={label}>
              Porta
              <input data-testid="printer-port" style={field} value={form.port} inputMode="numeric" onChange={(e) => set({ port: e.target.value })} />
            </label>
          </>
        ) : null}
        {form.kind === 'device' ? (
          <label style={label}>
            Dispositivo
            <input data-testid="printer-device" style={field} value={form.path} onChange={(e) => set({ path: e.target.value })} />
          </label>
        ) : null}
        <label style={label}>
          Largura do papel
          <select data-testid="printer-width" style={field} value={form.paperWidthMm} onChange={(e) => set({ paperWidthMm: Number(e.target.value) === 58 ? 58 : 80 })}>
            <option value={80}>80 mm</option>
            <option value={58}>58 mm</option>
          </select>
        </label>
      </div>
      <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8, marginTop: 12 }}>
        <button type="button" data-testid="printer-save" disabled={busy} style={{ ...action, background: '#2563eb', borderColor: '#2563eb', color: '#fff' }} onClick={() => void save()}>
          Salvar
        </button>
        <button type="button" data-testid="printer-test" disabled={busy || !saved} style={action} onClick={() => void printTest()}>
          Imprimir teste
        </button>
        <button type="button" data-testid="printer-drawer" disabled={busy || !saved} style={action} onClick={() => void drawer()}>
          Abrir gaveta
        </button>
        <button type="button" data-testid="printer-status" disabled={busy || !saved} style={action} onClick={() => void status()}>
          Ler estado
        </button>
      </div>
      {feedback ? (
        <div
          role={feedback.tone === 'error' ? 'alert' : 'status'}
          data-testid="printer-feedback"
          data-tone={feedback.tone}
          style={{ marginTop: 10, padding: '8px 12px', borderRadius: 8, fontSize: 13, background: TONES[feedback.tone][0], color: TONES[feedback.tone][1] }}
        >
          {feedback.text}
        </div>
      ) : null}
    </section>
  );
}
