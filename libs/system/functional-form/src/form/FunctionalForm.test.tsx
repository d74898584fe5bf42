import type { FunctionalConfig } from '@mfe/functional-runtime';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../index';
import { API, configUrl, FormHarness, Shell } from '../test-support/FormHarness';
import { json, routeFetch } from '@mfe/interface/test-support/routeFetch';
import { formTokens } from '../test-support/tokens';
import { FunctionalForm } from './FunctionalForm';

const customerConfig: FunctionalConfig = {
  domain: 'cust-form',
  displayName: 'Clientes',
  serviceId: 'customer-api',
  primaryKey: 'id',
  fields: [
    { key: 'name', label: 'Nome', type: 'string', required: true },
    {
      key: 'partyType',
      label: 'Tipo',
      type: 'enum',
      default: 'person',
      options: [
        { value: 'person', label: 'Pessoa física' },
        { value: 'organization', label: 'Pessoa jurídica' },
      ],
    },
    { key: 'cnpj', label: 'CNPJ', type: 'string', required: true, visibleIf: { key: 'partyType', equals: 'organization' } },
    { key: 'limit', label: 'Limite', type: 'number' },
    { key: 'document', label: 'Documento', type: 'string', validators: [{ type: 'uniqueness', operationId: 'check', message: 'Documento já cadastrado' }] },
  ],
  operations: {
    list: { method: 'GET', path: '/customers' },
    create: { method: 'POST', path: '/customers' },
    check: { method: 'GET', path: '/available', queryParams: { value: 'value' } },
  },
};

let posts: unknown[];
let createAnswer: () => Response;
beforeEach(() => {
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  posts = [];
  createAnswer = () => json({ id: 'c-1' }, 201);
  routeFetch({
    [configUrl(customerConfig.domain)]: () => json(customerConfig),
    [`GET ${API}/customers`]: () => json([]),
    [`POST ${API}/customers`]: (call) => {
      posts.push(call.body);
      return createAnswer();
    },
    [`GET ${API}/available`]: (call) => json({ available: !call.url.endsWith('value=111') }),
  });
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function renderForm(callbacks = {}) {
  return render(
    <FormHarness domain={customerConfig.domain}>
      <FunctionalForm operationId="create" labels={{ submit: 'Cadastrar', submitBusy: 'Cadastrando…' }} callbacks={callbacks} />
    </FormHarness>,
  );
}

const type = (key: string, value: string) => fireEvent.change(screen.getByTestId(`field-${key}`), { target: { value } });

describe('FunctionalForm', () => {
  it('validates and sends only visible fields, with numbers as numbers, and shows errors after the first press', async () => {
    const onSuccess = vi.fn();
    renderForm({ onSuccess });
    await screen.findByTestId('functional-form-submit');
    expect(screen.queryByTestId('field-cnpj')).toBeNull();
    fireEvent.click(screen.getByTestId('functional-form-submit'));
    await screen.findByTestId('field-error-name');
    expect(posts).toEqual([]);

    type('name', 'Ana Souza');
    type('limit', '25000');
    fireEvent.click(screen.getByTestId('functional-form-submit'));
    await waitFor(() => expect(onSuccess).toHaveBeenCalledTimes(1));
    expect(posts).toEqual([{ name: 'Ana Souza', partyType: 'person', limit: 25000, document: '' }]);

    // The hidden field becomes visible, required and validated.
    fireEvent.change(screen.getByTestId('field-partyType'), { target: { value: 'organization' } });
    await screen.findByTestId('field-error-cnpj');
  });

  it('creates one record for a double press', async () => {
    const onSuccess = vi.fn();
    let release!: () => void;
    createAnswer = () => {
      const gate = new Promise<void>((resolve) => (release = resolve));
      return gate.then(() => json({ id: 'c-1' }, 201)) as unknown as Response;
    };
    renderForm({ onSuccess });
    await screen.findByTestId('functional-form-submit');
    type('name', 'Ana Souza');
    const button = screen.getByTestId('functional-form-submit');
    fireEvent.click(button);
    fireEvent.click(button);
    await waitFor(() => expect(posts).toHaveLength(1));
    await act(async () => release());
    await waitFor(() => expect(onSuccess).toHaveBeenCalledTimes(1));
    expect(posts).toHaveLength(1);
  });

  it('notifies the same failure once, and again after a success in between', async () => {
    const onError = vi.fn();
    createAnswer = () => json({ message: 'Documento inválido' }, 422);
    renderForm({ onError });
    await screen.findByTestId('functional-form-submit');
    type('name', 'Ana Souza');
    const submitAndSettle = async (count: number) => {
      fireEvent.click(screen.getByTestId('functional-form-submit'));
      await waitFor(() => expect(posts).toHaveLength(count));
      await waitFor(() => expect(screen.getByTestId('functional-form-submit').textContent).toBe('Cadastrar'));
    };
    await submitAndSettle(1);
    await submitAndSettle(2);
    expect(onError.mock.calls).toEqual([['Documento inválido']]);

    createAnswer = () => json({ id: 'c-2' }, 201);
    await submitAndSettle(3);
    createAnswer = () => json({ message: 'Documento inválido' }, 422);
    await submitAndSettle(4);
    await waitFor(() => expect(onError).toHaveBeenCalledTimes(2));
  });

  it('shows a uniqueness conflict after the debounce', async () => {
    renderForm();
    await screen.findByTestId('functional-form-submit');
    type('name', 'Ana Souza');
    type('document', '111');
    fireEvent.click(screen.getByTestId('functional-form-submit'));
    expect((await screen.findByTestId('field-error-document', {}, { timeout: 3000 })).textContent).toBe('Documento já cadastrado');
  });

  it('fails on a missing required token even while loading, and falls back for fontSizeMd and colors.error', async () => {
    const broken = formTokens();
    delete (broken.spacing as Partial<typeof broken.spacing>).md;
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(() =>
      render(
        <Shell tokens={broken}>
          <FormHarness domain="never-loads" tokens={broken}>
            <FunctionalForm operationId="create" labels={{ submit: 'x' }} />
          </FormHarness>
        </Shell>,
      ),
    ).toThrow(
      "[functional-form] token de tema obrigatório ausente: 'spacing.md'. Declare-o no design-tokens do tema (fail-fast, sem default).",
    );

    renderForm();
    await screen.findByTestId('functional-form-submit');
    fireEvent.click(screen.getByTestId('functional-form-submit'));
    const error = await screen.findByTestId('field-error-name');
    expect(error.style.color).toBe('rgb(198, 40, 40)');
    expect(screen.getByTestId('field-name').style.fontSize).toBe('15px');
  });
});
