import { describe, expect, test } from 'vitest';

import { EMPTY_FORM, formOf, serviceLine, settingOf } from './printerForm';

describe('printer form', () => {
  test.each([
    [{ kind: 'cups', queue: '' }, 'Escolha uma impressora.'],
    [{ kind: 'network', host: ' ' }, 'Informe o endereço da impressora.'],
    [{ kind: 'network', host: '192.168.0.50', port: '80' }, 'A porta deve estar entre 9100 e 9109.'],
    [{ kind: 'network', host: '192.168.0.50', port: '91a0' }, 'A porta deve estar entre 9100 e 9109.'],
    [{ kind: 'device', path: '/etc/passwd' }, 'Informe um dispositivo /dev/usb/lpN.'],
  ] as const)('refuses %j', (patch, error) => {
    expect(settingOf({ ...EMPTY_FORM, ...patch })).toEqual({ error });
  });

  test('network and device printers take ESC/POS; a setting comes back as the same form', () => {
    const network = settingOf({ ...EMPTY_FORM, kind: 'network', host: ' 10.0.0.7 ', port: '9101', mode: 'page', paperWidthMm: 58 });
    expect(network).toEqual({ setting: { target: { kind: 'network', host: '10.0.0.7', port: 9101 }, mode: 'raw', paperWidthMm: 58 } });
    if (!('setting' in network)) throw new Error('expected a setting');
    expect(settingOf(formOf(network.setting, null))).toEqual(network);
    expect(settingOf({ ...EMPTY_FORM, kind: 'device', path: '/dev/usb/lp1' })).toMatchObject({ setting: { mode: 'raw' } });
  });

  test('without a setting the default queue is proposed; without CUPS the section says why', () => {
    const list = {
      service: 'running' as const,
      message: null,
      printers: [
        { name: 'A', isDefault: false },
        { name: 'RECEIPT', isDefault: true },
      ].map((p) => ({ ...p, state: 'idle' as const, stateReasons: '', acceptingJobs: true, makeAndModel: '', info: '', location: '', media: [] })),
    };
    expect(formOf(null, list)).toMatchObject({ kind: 'cups', queue: 'RECEIPT', mode: 'page' });
    expect(formOf(null, { service: 'unavailable', message: 'x', printers: [] })).toMatchObject({ kind: 'network', mode: 'raw' });
    expect(serviceLine({ service: 'unavailable', message: 'Nenhuma impressora: o serviço de impressão (CUPS) não está em execução', printers: [] })).toBe(
      'Nenhuma impressora: o serviço de impressão (CUPS) não está em execução',
    );
  });
});
