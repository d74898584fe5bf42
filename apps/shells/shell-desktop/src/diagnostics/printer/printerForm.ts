import type { PrinterList, ReceiptPrinterSetting } from '@mfe/desktop';

/** The printer section's form: which kind of printer, its address and how it takes receipts. */
export interface PrinterForm {
  kind: 'cups' | 'network' | 'device';
  queue: string;
  host: string;
  port: string;
  path: string;
  mode: 'raw' | 'page';
  paperWidthMm: 58 | 80;
}

export const EMPTY_FORM: PrinterForm = { kind: 'cups', queue: '', host: '', port: '9100', path: '/dev/usb/lp0', mode: 'page', paperWidthMm: 80 };

export function formOf(setting: ReceiptPrinterSetting | null, list: PrinterList | null): PrinterForm {
  if (!setting) {
    const first = list?.printers.find((printer) => printer.isDefault) ?? list?.printers[0];
    return { ...EMPTY_FORM, queue: first?.name ?? '', kind: first ? 'cups' : 'network', mode: first ? 'page' : 'raw' };
  }
  const base = { ...EMPTY_FORM, mode: setting.mode, paperWidthMm: setting.paperWidthMm };
  const target = setting.target;
  if (target.kind === 'cups') return { ...base, kind: 'cups', queue: target.name };
  if (target.kind === 'network') return { ...base, kind: 'network', host: target.host, port: String(target.port ?? 9100) };
  return { ...base, kind: 'device', path: target.path };
}

/** The setting the form stands for, or what to fix first (the host checks again). */
export function settingOf(form: PrinterForm): { setting: ReceiptPrinterSetting } | { error: string } {
  const common = { paperWidthMm: form.paperWidthMm };
  if (form.kind === 'cups') {
    if (!form.queue) return { error: 'Escolha uma impressora.' };
    return { setting: { ...common, target: { kind: 'cups', name: form.queue }, mode: form.mode } };
  }
  if (form.kind === 'network') {
    const host = form.host.trim();
    const port = Number(form.port);
    if (!host) return { error: 'Informe o endereço da impressora.' };
    if (!Number.isInteger(port) || port < 9100 || port > 9109) return { error: 'A porta deve estar entre 9100 e 9109.' };
    return { setting: { ...common, target: { kind: 'network', host, port }, mode: 'raw' } };
  }
  if (!/^\/dev\/(usb\/)?lp\d{1,3}$/.test(form.path)) return { error: 'Informe um dispositivo /dev/usb/lpN.' };
  return { setting: { ...common, target: { kind: 'device', path: form.path }, mode: 'raw' } };
}

/** One line about the print service for the section's header. */
export function serviceLine(list: PrinterList | null): string {
  if (!list) return 'Consultando impressoras…';
  if (list.service === 'unavailable') return list.message ?? 'Serviço de impressão indisponível';
  if (list.printers.length === 0) return 'Nenhuma impressora instalada no sistema';
  return list.printers.length === 1 ? '1 impressora instalada' : `${list.printers.length} impressoras instaladas`;
}
