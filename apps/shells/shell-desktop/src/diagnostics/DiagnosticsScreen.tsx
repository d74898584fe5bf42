import type { PairedIdentity } from '@mfe/pairing';
import { useCallback, useEffect, useState, type CSSProperties } from 'react';

import { desktopOutbox } from '../outbox/desktopOutbox';
import { collectDiagnostics } from './collectDiagnostics';
import { diagnosticsReportText, diagnosticsSections, type Diagnostics } from './diagnosticsReport';
import { closeDiagnostics, isDiagnosticsShortcut, toggleDiagnostics, useDiagnosticsOpen } from './diagnosticsVisibility';
import { PrinterSection } from './printer/PrinterSection';

type Load = { phase: 'loading' } | { phase: 'ready'; data: Diagnostics } | { phase: 'failed'; message: string };

async function copyText(text: string): Promise<void> {
  if (navigator.clipboard?.writeText) {
    try {
      await navigator.clipboard.writeText(text);
      return;
    } catch {
      // the web view may refuse the asynchronous clipboard: the selection route below still works
    }
  }
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.appendChild(area);
  area.select();
  const copied = document.execCommand('copy');
  area.remove();
  if (!copied) throw new Error('a área de transferência recusou o texto');
}

const button: CSSProperties = { padding: '8px 14px', borderRadius: 8, border: '1px solid #cbd5e1', background: '#fff', color: '#0f172a', font: 'inherit', cursor: 'pointer' };

/** The support screen: what this terminal is, what it holds and whether it reaches the back end. */
export function DiagnosticsScreen({ identity }: { identity: PairedIdentity }) {
  const [load, setLoad] = useState<Load>({ phase: 'loading' });
  const [copy, setCopy] = useState<string | null>(null);

  const refresh = useCallback(() => {
    let current = true;
    setLoad({ phase: 'loading' });
    collectDiagnostics(identity).then(
      (data) => current && setLoad({ phase: 'ready', data }),
      (error: unknown) => current && setLoad({ phase: 'failed', message: error instanceof Error ? error.message : String(error) }),
    );
    return () => {
      current = false;
    };
  }, [identity]);
  useEffect(refresh, [refresh]);

  const report = load.phase === 'ready' ? diagnosticsReportText(load.data) : null;
  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-label="Diagnóstico"
      data-testid="diagnostics-screen"
      data-state={load.phase}
      style={{ position: 'fixed', inset: 0, zIndex: 1000, background: 'rgba(15, 23, 42, 0.55)', display: 'flex', justifyContent: 'center', alignItems: 'flex-start', padding: '40px 24px', overflow: 'auto', fontFamily: 'system-ui, sans-serif' }}
    >
      <div style={{ width: 'min(920px, 100%)', background: '#f8fafc', color: '#0f172a', borderRadius: 14, boxShadow: '0 20px 50px rgba(0,0,0,0.3)', overflow: 'hidden' }}>
        <div style={{ display: 'flex', alignItems: 'center', gap: 10, padding: '16px 22px', background: '#0f172a', color: '#f1f5f9' }}>
          <h1 style={{ margin: 0, fontSize: 20, flex: 1 }}>Diagnóstico</h1>
          <button type="button" style={button} onClick={() => refresh()}>
            Atualizar
          </button>
          <button
            type="button"
            data-testid="diagnostics-outbox-retry"
            style={button}
            onClick={() => {
              desktopOutbox()
                .retry()
                .then(
                  () => setCopy('Fila de envio: nova tentativa iniciada.'),
                  (error: unknown) => setCopy(`Não foi possível reenviar: ${error instanceof Error ? error.message : String(error)}`),
                )
                .finally(() => refresh());
            }}
          >
            Reenviar fila
          </button>
          <button
            type="button"
            data-testid="diagnostics-outbox-export"
            style={button}
            onClick={() => {
              desktopOutbox()
                .exportUndelivered()
                .then(async (rows) => {
                  await copyText(`${JSON.stringify({ exportedAt: new Date().toISOString(), operations: rows }, null, 2)}\n`);
                  setCopy(`Fila de envio exportada: ${rows.length} ${rows.length === 1 ? 'operação copiada' : 'operações copiadas'}.`);
                })
                .catch((error: unknown) => setCopy(`Não foi possível exportar: ${error instanceof Error ? error.message : String(error)}`));
            }}
          >
            Exportar fila
          </button>
          <button
            type="button"
            data-testid="diagnostics-copy"
            disabled={report === null}
            style={{ ...button, background: '#2563eb', borderColor: '#2563eb', color: '#fff' }}
            onClick={() => {
              if (report === null) return;
              copyText(report).then(
                () => setCopy('Relatório copiado.'),
                (error: unknown) => setCopy(`Não foi possível copiar: ${error instanceof Error ? error.message : String(error)}`),
              );
            }}
          >
            Copiar relatório
          </button>
          <button type="button" style={button} onClick={closeDiagnostics}>
            Fechar
          </button>
        </div>
        {copy ? (
          <div role="status" data-testid="diagnostics-copy-status" style={{ padding: '8px 22px', background: '#e0f2fe', color: '#075985', fontSize: 13 }}>
            {copy}
          </div>
        ) : null}
        <div style={{ padding: 22 }}>
          {load.phase === 'loading' ? <p style={{ margin: 0, color: '#475569' }}>Coletando informações do terminal…</p> : null}
          {load.phase === 'failed' ? <p role="alert" style={{ margin: 0, color: '#b91c1c' }}>{`Falha ao coletar o diagnóstico: ${load.message}`}</p> : null}
          {load.phase === 'ready' ? (
            <>
              <div style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(400px, 1fr))', gap: 14 }}>
                {diagnosticsSections(load.data).map((section) => (
                  <section key={section.title} data-section={section.title} style={{ background: '#fff', border: '1px solid #e2e8f0', borderRadius: 10, padding: '12px 16px' }}>
                    <h2 style={{ margin: '0 0 8px', fontSize: 13, textTransform: 'uppercase', letterSpacing: '0.06em', color: '#475569' }}>{section.title}</h2>
                    <dl style={{ margin: 0, display: 'grid', gridTemplateColumns: 'auto 1fr', columnGap: 14, rowGap: 4, fontSize: 14 }}>
                      {section.rows.map(([label, value]) => (
                        <div key={label} style={{ display: 'contents' }}>
                          <dt style={{ color: '#64748b' }}>{label}</dt>
                          <dd style={{ margin: 0, fontVariantNumeric: 'tabular-nums', wordBreak: 'break-word' }}>{value}</dd>
                        </div>
                      ))}
                    </dl>
                  </section>
                ))}
              </div>
              <PrinterSection />
              <details style={{ marginTop: 14 }}>
                <summary style={{ cursor: 'pointer', color: '#475569', fontSize: 13 }}>Texto do relatório</summary>
                <pre data-testid="diagnostics-report" style={{ margin: '8px 0 0', padding: 12, background: '#0f172a', color: '#e2e8f0', borderRadius: 8, fontSize: 12, whiteSpace: 'pre-wrap' }}>
                  {report}
                </pre>
              </details>
            </>
          ) : null}
        </div>
      </div>
    </div>
  );
}

/** Opens and closes the screen with Ctrl+Shift+D (Esc closes it) and shows it while open. */
export function DiagnosticsHost({ identity }: { identity: PairedIdentity }) {
  const open = useDiagnosticsOpen();
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (isDiagnosticsShortcut(event)) {
        event.preventDefault();
        toggleDiagnostics();
      } else if (event.key === 'Escape') closeDiagnostics();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
  return open ? <DiagnosticsScreen identity={identity} /> : null;
}
