import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../index';
import { Shell } from '../test-support/FormHarness';
import { nextPick } from '../test-support/domPlatform';
import { json, routeFetch } from '@mfe/interface/test-support/routeFetch';
import { AssetDownloadControl } from './AssetDownloadControl';
import { getFormInput } from './formInputRegistry';

const ASSETS = 'https://assets.test';
const field = {
  key: 'photo',
  label: 'Foto',
  type: 'asset',
  uploadServiceId: 'asset-api',
  uploadPath: '/asset/v1/assets',
  servePath: '/asset/v1/assets/{assetId}/serve',
  maxSizeBytes: 1024,
};

let uploadAnswer: () => Response;
beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  uploadAnswer = () => json({ assetId: 'a-9' }, 201);
  routeFetch({
    [`POST ${ASSETS}/asset/v1/assets`]: () => uploadAnswer(),
    [`${ASSETS}/asset/v1/assets/a-9/serve`]: () => json({ url: 'https://cdn.test/a-9.pdf', filename: 'contrato.pdf' }),
    [`${ASSETS}/asset/v1/assets/a-bad/serve`]: () => json({ filename: 'x.pdf' }),
    [`${ASSETS}/asset/v1/assets/a-http/serve`]: () => json({ url: 'javascript:alert(1)', filename: 'x.pdf' }),
  });
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function Upload({ initial = '' }: { initial?: string }) {
  const [value, setValue] = useState<unknown>(initial);
  return (
    <>
      {getFormInput('asset-upload').render({ fieldKey: 'photo', field, value, onChange: setValue, inputStyle: {} })}
      <output data-testid="value">{String(value)}</output>
    </>
  );
}

const pick = (size: number) => {
  nextPick.file = { filename: 'contrato.pdf', contentType: 'application/pdf', dataBase64: 'QUJD', size };
  fireEvent.click(screen.getByTestId('file-picker'));
};

describe('asset upload', () => {
  it('uploads and shows the resolved download link', async () => {
    render(<Shell><Upload /></Shell>);
    pick(3);
    await waitFor(() => expect(screen.getByTestId('value').textContent).toBe('a-9'));
    const link = await screen.findByRole('link', { name: 'Baixar' });
    expect(link.getAttribute('href')).toBe('https://cdn.test/a-9.pdf');
    expect(link.getAttribute('rel')).toBe('noopener noreferrer');
    expect(screen.getByText('📎 contrato.pdf')).toBeTruthy();
  });

  it('refuses a file above the limit without sending it', async () => {
    const calls = routeFetch({});
    render(<Shell><Upload initial="old" /></Shell>);
    pick(4096);
    expect((await screen.findByTestId('field-photo-error')).textContent).toBe(
      'Arquivo maior que o limite de 1 KB — escolha um arquivo menor.',
    );
    expect(calls.filter((call) => call.method === 'POST')).toEqual([]);
    expect(screen.getByTestId('value').textContent).toBe('old');
  });

  it('counts an answer without an id as a failure and keeps the value', async () => {
    uploadAnswer = () => json({ ok: true }, 201);
    render(<Shell><Upload initial="old" /></Shell>);
    pick(3);
    expect((await screen.findByTestId('field-photo-error')).textContent).toBe('Falha no upload — tente novamente.');
    expect(screen.getByTestId('value').textContent).toBe('old');
  });
});

describe('AssetDownloadControl', () => {
  it.each([
    ['a serve answer without url', 'a-bad'],
    ['an address that is not https', 'a-http'],
  ])('fails for %s', async (_, id) => {
    render(
      <Shell>
        <AssetDownloadControl serviceId="asset-api" servePath="/asset/v1/assets/{assetId}/serve" assetId={id} filenameHint="hint.pdf" />
      </Shell>,
    );
    expect(screen.getByText('📎 hint.pdf')).toBeTruthy();
    await screen.findByText('Falha ao baixar');
    expect(screen.queryByRole('link')).toBeNull();
  });
});
