// The demo tenant's customers at the start of every back-end run.
import { makeCnpj, makeCpf } from './documents.mjs';

const PEOPLE = [
  ['Ana Paula Ferreira', '123456789', 'ana.ferreira@gmail.com', '(11) 98765-4321', 'São Paulo', 'SP', '1987-04-12', 1500],
  ['João Carlos Oliveira', '234567891', 'joao.oliveira@outlook.com', '(21) 99812-3344', 'Rio de Janeiro', 'RJ', '1979-11-03', 800],
  ['Maria das Graças Souza', '345678912', 'gracas.souza@yahoo.com.br', '(31) 98456-7788', 'Belo Horizonte', 'MG', '1965-02-27', 2500],
  ['Pedro Henrique Lima', '456789123', 'pedro.lima@gmail.com', '(41) 99123-4567', 'Curitiba', 'PR', '1995-08-19', 600],
  ['Francisca Alves Pereira', '567891234', 'francisca.alves@uol.com.br', '(85) 98877-6655', 'Fortaleza', 'CE', '1958-06-30', 1200],
  ['Lucas Gabriel Santos', '678912345', 'lucas.santos@gmail.com', '(71) 99654-3210', 'Salvador', 'BA', '2001-01-15', 300],
  ['Juliana Costa Ribeiro', '789123456', 'ju.ribeiro@hotmail.com', '(51) 98234-5566', 'Porto Alegre', 'RS', '1990-09-09', 1800],
  ['Antônio Marcos Rocha', '891234567', 'antonio.rocha@bol.com.br', '(81) 99345-1122', 'Recife', 'PE', '1972-12-01', 950],
  ['Beatriz Nogueira Martins', '912345678', 'bia.martins@gmail.com', '(61) 98111-2233', 'Brasília', 'DF', '1999-03-22', 700],
  ['Raimundo Nonato Carvalho', '147258369', 'raimundo.carvalho@terra.com.br', '(91) 98765-0099', 'Belém', 'PA', '1961-07-14', 400],
  ['Camila Azevedo Duarte', '258369147', 'camila.duarte@gmail.com', '(48) 99988-7766', 'Florianópolis', 'SC', '1993-05-05', 2200],
  ['José Ricardo Mendes', '369147258', 'jr.mendes@outlook.com', '(62) 98543-2109', 'Goiânia', 'GO', '1983-10-28', 1000],
  ['Larissa Gomes Barbosa', '159357258', 'larissa.barbosa@gmail.com', '(92) 99432-8765', 'Manaus', 'AM', '1997-02-11', 500],
  ['Sebastião Dias Moreira', '357159456', 'sebastiao.moreira@gmail.com', '(98) 98321-4455', 'São Luís', 'MA', '1955-09-17', 350],
];

const COMPANIES = [
  ['Mercearia Bom Preço Ltda', '123456780001', 'compras@bompreco.com.br', '(11) 3456-7890', 'Campinas', 'SP', 15000],
  ['Restaurante Sabor Mineiro Ltda', '234567890001', 'financeiro@sabormineiro.com.br', '(31) 3222-4455', 'Uberlândia', 'MG', 8000],
  ['Lanchonete Esquina do Pão ME', '345678900001', 'contato@esquinadopao.com.br', '(19) 3321-6677', 'Ribeirão Preto', 'SP', 3000],
  ['Hotel Praia Azul S.A.', '456789010001', 'suprimentos@praiaazul.com.br', '(84) 3211-9988', 'Natal', 'RN', 25000],
  ['Cafeteria Grão Nobre Eireli', '567890120001', 'pedidos@graonobre.com.br', '(41) 3044-1122', 'Londrina', 'PR', 6000],
  ['Supermercado Família Unida Ltda', '678901230001', 'compras@familiaunida.com.br', '(27) 3025-3344', 'Vitória', 'ES', 40000],
];

/** A São Paulo style RG ("12.345.678-9") made from the person's CPF base. */
const rgFrom = (base) => `${base.slice(0, 2)}.${base.slice(2, 5)}.${base.slice(5, 8)}-${base.slice(8, 9)}`;

const pad = (n) => String(n).padStart(4, '0');

export function seedCustomers() {
  const created = '2024-01-08T09:15:00-03:00';
  const people = PEOPLE.map(([name, base, email, phone, city, state, birthDate, creditLimit], index) => ({
    id: `c-${pad(index + 1)}`,
    name,
    partyType: 'person',
    document: makeCpf(base),
    email,
    phone,
    address: { city, state },
    birthDate,
    creditLimit,
    currency: 'BRL',
    active: index % 7 !== 6,
    contacts: [
      { typeCode: 'email', value: email },
      { typeCode: 'mobile', value: phone },
    ],
    documents: [{ typeCode: 'rg', value: rgFrom(base) }],
    createdAt: created,
  }));
  const companies = COMPANIES.map(([name, base, email, phone, city, state, creditLimit], index) => ({
    id: `c-${pad(PEOPLE.length + index + 1)}`,
    name,
    partyType: 'organization',
    document: makeCnpj(base),
    email,
    phone,
    address: { city, state },
    creditLimit,
    currency: 'BRL',
    active: true,
    contacts: [
      { typeCode: 'email', value: email },
      { typeCode: 'phone', value: phone },
    ],
    documents: [{ typeCode: 'ie', value: `${base.slice(0, 3)}.${base.slice(3, 6)}.${base.slice(6, 9)}.${base.slice(9, 12)}` }],
    createdAt: created,
  }));
  return [...people, ...companies];
}
