import { useFunctionalData, type FunctionalConfig } from '@mfe/functional-runtime';
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../index';
import { FieldRow } from '../form/FieldRow';
import { API, CONFIG_BASE, configUrl, FormHarness } from '../test-support/FormHarness';
import { json, routeFetch, type FetchCall } from '@mfe/interface/test-support/routeFetch';

const config: FunctionalConfig = {
  domain: 'cust-contacts',
  displayName: 'Clientes',
  serviceId: 'customer-api',
  primaryKey: 'id',
  fields: [
    {
      key: 'contacts',
      label: 'Contatos',
      type: 'embedded-array',
      definitionRef: 'party/contact-types',
      operations: { add: 'addContact', update: 'updateContact', remove: 'removeContact' },
    },
  ],
  operations: {
    list: { method: 'GET', path: '/customers' },
    addContact: { method: 'POST', path: '/customers/:id/contacts', pathParams: ['id'] },
    updateContact: { method: 'PUT', path: '/customers/:id/contacts/:typeCode', pathParams: ['id', 'typeCode'] },
    removeContact: { method: 'DELETE', path: '/customers/:id/contacts/:typeCode', pathParams: ['id', 'typeCode'] },
  },
};

let contacts: Array<Record<string, unknown>>;
let failUpdate: boolean;
let writes: FetchCall[];
beforeEach(() => {
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  contacts = [
    { typeCode: 'email', value: 'ana@padaria.test' },
    { typeCode: 'phone', value: '1111' },
  ];
  failUpdate = false;
  const calls = routeFetch({
    [configUrl(config.domain)]: () => json(config),
    [`${CONFIG_BASE}/api/definitions/party/contact-types`]: () =>
      json([
        { typeCode: 'email', label: 'E-mail', validator: 'email' },
        { typeCode: 'phone', label: 'Telefone' },
        { typeCode: 'cpf', label: 'CPF' },
      ]),
    [`GET ${API}/customers`]: () => json([{ id: 'c-1', contacts }]),
    [`DELETE ${API}/customers/c-1/contacts/email`]: () => {
      contacts = contacts.filter((c) => c.typeCode !== 'email');
      return new Response(null, { status: 204 });
    },
    [`PUT ${API}/customers/c-1/contacts/phone`]: (call) => {
      if (failUpdate) return json({ message: 'Telefone recusado' }, 422);
      contacts = contacts.map((c) => (c.typeCode === 'phone' ? (call.body as Record<string, unknown>) : c));
      return json({});
    },
    [`POST ${API}/customers/c-1/contacts`]: (call) => {
      contacts = [...contacts, call.body as Record<string, unknown>];
      return json({}, 201);
    },
  });
  writes = calls;
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function ContactsOf({ id }: { id: string }) {
  const { controller, ready, config: cfg } = useFunctionalData();
  const { select } = controller;
  const loaded = controller.rows.length > 0;
  useEffect(() => {
    if (ready && loaded) void select(id);
  }, [ready, loaded, select, id]);
  if (!cfg || !controller.selected) return null;
  return <FieldRow field={cfg.fields[0]!} controller={controller} inputStyle={{}} labelStyle={{}} errorStyle={{}} />;
}

const writesMade = () => writes.filter((call) => call.method !== 'GET').map((call) => `${call.method} ${call.url.replace(API, '')}`);

async function editContacts() {
  render(
    <FormHarness domain={config.domain}>
      <ContactsOf id="c-1" />
    </FormHarness>,
  );
  await screen.findByTestId('embedded-contacts-value-phone');
  // Type labels arrive with the definitions catalog, which may land after the rows.
  const removeEmail = await screen.findByRole('button', { name: 'Remover E-mail' });
  fireEvent.change(screen.getByTestId('embedded-contacts-value-phone'), { target: { value: '2222' } });
  fireEvent.click(removeEmail);
  await screen.findByRole('option', { name: 'CPF' });
  fireEvent.change(screen.getByTestId('embedded-contacts-new-type'), { target: { value: 'cpf' } });
  fireEvent.change(screen.getByTestId('embedded-contacts-new-value'), { target: { value: '123' } });
  fireEvent.click(screen.getByRole('button', { name: 'Adicionar item' }));
}

describe('embedded array bound to the selected record', () => {
  it('saves removals, then updates, then additions', async () => {
    await editContacts();
    const save = await screen.findByTestId('embedded-contacts-save');
    expect(save.textContent).toBe('Salvar contatos (3)');
    fireEvent.click(save);
    await waitFor(() => expect(screen.queryByTestId('embedded-contacts-save')).toBeNull());
    expect(writesMade()).toEqual([
      'DELETE /customers/c-1/contacts/email',
      'PUT /customers/c-1/contacts/phone',
      'POST /customers/c-1/contacts',
    ]);
    expect(contacts).toEqual([
      { typeCode: 'phone', value: '2222' },
      { typeCode: 'cpf', value: '123' },
    ]);
  });

  it('stops at the first failure and keeps the edits that were not sent', async () => {
    failUpdate = true;
    await editContacts();
    fireEvent.click(await screen.findByTestId('embedded-contacts-save'));
    await waitFor(() => expect(screen.getByTestId('embedded-contacts-save').textContent).toBe('Salvar contatos (2)'));
    expect(writesMade()).toEqual(['DELETE /customers/c-1/contacts/email', 'PUT /customers/c-1/contacts/phone']);
    expect((screen.getByTestId('embedded-contacts-value-phone') as HTMLInputElement).value).toBe('2222');
    expect((screen.getByTestId('embedded-contacts-value-cpf') as HTMLInputElement).value).toBe('123');
    expect(screen.queryByTestId('embedded-contacts-row-email')).toBeNull();
  });

  it('refuses to save over repeated codes from the server', async () => {
    contacts = [...contacts, { typeCode: 'phone', value: '3333' }];
    render(
      <FormHarness domain={config.domain}>
        <ContactsOf id="c-1" />
      </FormHarness>,
    );
    fireEvent.click(await screen.findByRole('button', { name: 'Remover E-mail' }));
    fireEvent.click(await screen.findByTestId('embedded-contacts-save'));
    expect((await screen.findByTestId('embedded-contacts-message')).textContent).toContain('phone');
    expect(writesMade()).toEqual([]);
  });
});
